/*
 * Appends lines to a file through one descriptor, opened by the first write() and kept until the
 * file is full or the object goes. write() holds m_lock throughout; open() and close() take no
 * lock and rely on that. A path refused once stays refused for the life of the object.
 */
#include "platform/linux/LogFile.h"

#include "platform/StateFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

LogFile::LogFile(QString path, qint64 limit) : m_path(std::move(path)), m_limit(limit) {}

LogFile::~LogFile()
{
    close();
}

QString LogFile::defaultPath()
{
    return stateFolder() + QStringLiteral("/pathwick.log");
}

bool LogFile::open()
{
    if (m_refused)
        return false;
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QByteArray path = QFile::encodeName(m_path);
    // Without blocking: opening a FIFO for writing waits for a reader otherwise.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    struct stat info {};
    // A FIFO without a reader fails to open, so stat() tells what it is; a missing path is not
    // refused, and a later write() tries again.
    const bool regular = fd >= 0 ? ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)
                                 : ::stat(path.constData(), &info) != 0 || S_ISREG(info.st_mode);
    if (!regular) {
        if (fd >= 0)
            ::close(fd);
        m_refused = true;
        std::fprintf(stderr, "pathwick: %s is not a regular file; the log is not written to it\n", path.constData());
        std::fflush(stderr);
        return false;
    }
    if (fd < 0)
        return false;
    m_fd = fd;
    m_size = info.st_size;
    return true;
}

void LogFile::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool LogFile::write(const QByteArray &line)
{
    QMutexLocker locker(&m_lock);
    if (m_fd < 0 && !open())
        return false;
    const QByteArray text = line + '\n';
    // With 1048570 bytes written, a 10-byte text exceeds 1048576 and starts a new file. An
    // overlong line still goes into an empty one.
    if (m_size > 0 && m_size + text.size() > m_limit) {
        close();
        const QString older = m_path + QStringLiteral(".1");
        // QFile::rename does not overwrite, so the older file goes first.
        QFile::remove(older);
        QFile::rename(m_path, older);
        if (!open())
            return false;
    }
    qsizetype written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(m_fd, text.constData() + written, size_t(text.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += n;
    }
    m_size += written;
    return written == text.size();
}
