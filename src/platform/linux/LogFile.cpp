/*
 * Appends lines to a file under a mutex, opening it at the first write. Before a line would pass
 * the limit, the file is closed, renamed and started anew.
 */
#include "platform/linux/LogFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>

LogFile::LogFile(QString path, qint64 limit) : m_path(std::move(path)), m_limit(limit) {}

QString LogFile::defaultPath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/pathwick/pathwick.log");
}

bool LogFile::open()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_file.setFileName(m_path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool LogFile::write(const QByteArray &line)
{
    QMutexLocker locker(&m_lock);
    if (!m_file.isOpen() && !open())
        return false;
    // The 1 is the line break: with a limit of 100 and 95 bytes written, a 5-byte line rolls over.
    // An empty file takes a line of any length.
    if (m_file.size() > 0 && m_file.size() + line.size() + 1 > m_limit) {
        m_file.close();
        const QString older = m_path + QStringLiteral(".1");
        // QFile::rename does not overwrite, so the older copy has to go first.
        QFile::remove(older);
        QFile::rename(m_path, older);
        if (!open())
            return false;
    }
    const bool written = m_file.write(line + '\n') == line.size() + 1;
    m_file.flush();
    return written;
}
