#include "storage/AbandonedLock.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

bool removeIfAbandoned(const QString &lockPath)
{
#ifdef Q_OS_UNIX
    if (QFileInfo(lockPath).size() != 0)
        return false;
    const QByteArray path = QFile::encodeName(lockPath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A live owner takes this lock right after creating the file, before writing to it.
    bool removed = false;
    struct stat opened {}, named {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_size == 0
        && ::stat(path.constData(), &named) == 0 && named.st_ino == opened.st_ino
        && named.st_dev == opened.st_dev)
        removed = ::unlink(path.constData()) == 0;
    ::close(fd);
    return removed;
#else
    Q_UNUSED(lockPath);
    return false;
#endif
}

} // namespace

int removeAbandonedLocks(const QString &file)
{
    int removed = 0;
    for (QString lock = file + QStringLiteral(".lock"); QFileInfo::exists(lock);
         lock += QStringLiteral(".rmlock"))
        removed += removeIfAbandoned(lock) ? 1 : 0;
    return removed;
}
