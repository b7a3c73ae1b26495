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

#ifdef Q_OS_UNIX
// Whether another process holds a lock on the open file, as Qt's owner does with both calls:
// flock for local file systems, a POSIX record lock for network ones.
bool heldElsewhere(int fd)
{
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}
#endif

bool removeIfAbandoned(const QString &lockPath)
{
#ifdef Q_OS_UNIX
    const QByteArray path = QFile::encodeName(lockPath);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    // Whatever pid the file names: a live owner takes the lock right after creating the file,
    // before writing to it, and keeps it until it removes the file.
    bool removed = false;
    struct stat opened {}, named {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && !heldElsewhere(fd)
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
