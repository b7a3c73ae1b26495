/*
 * Reads a whole regular file into memory under a byte bound, or says why it did not. The path text
 * is checked first, then the kind and size on the open descriptor, and the read loop goes on
 * counting, since the reported size may be wrong or change. Each failure except an absent file
 * leaves through refused(), so its text names the path.
 */
#include "platform/BoundedFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace BoundedFile {

namespace {

QString kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISCHR(mode))
        return QStringLiteral("a character device");
    if (S_ISBLK(mode))
        return QStringLiteral("a block device");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("not a regular file");
}

Read refused(const QString &path, const QString &why)
{
    return Read{{}, QStringLiteral("%1 was not read: %2").arg(path, why)};
}

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

Read read(const QString &path, qint64 maxBytes)
{
    const QByteArray native = QFile::encodeName(path);
    // open() would stop at the first NUL and so take a shorter, different path.
    if (native.isEmpty() || native.contains('\0'))
        return refused(path, QStringLiteral("the path is empty or holds a NUL"));
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // Kept at once, since later calls may overwrite errno.
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            Read absent;
            absent.missing = true;
            return absent;
        }
        return refused(path, errorText(error));
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};

    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return refused(path, errorText(errno));
    if (!S_ISREG(info.st_mode))
        return refused(path, QStringLiteral("it is %1, not a regular file").arg(kindOf(info.st_mode)));
    const auto tooLarge = [&] {
        return refused(path, QStringLiteral("it is larger than %1 bytes").arg(maxBytes));
    };
    if (info.st_size > maxBytes)
        return tooLarge();

    // One byte past the bound tells a file that grew past it (or a /proc record that reports
    // no size) from one that ends exactly there.
    QByteArray bytes;
    // A 10-byte file gets 11 bytes, so the read that reports its end needs no larger buffer.
    bytes.resize(qMax<qint64>(info.st_size, 0) + 1);
    qint64 filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > maxBytes)
                return tooLarge();
            // With maxBytes 10000 and a reported size of 0, a full buffer grows 1, 4096, 8192,
            // 10001. Since `filled` is at most maxBytes here, it gains at least one byte: read()
            // asked for none would return 0, which passes for the end.
            bytes.resize(qMin<qint64>(qMax<qint64>(filled * 2, 4096), maxBytes + 1));
        }
        const ssize_t got = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return refused(path, errorText(errno));
        }
        if (got == 0)
            break;
        filled += got;
    }
    if (filled > maxBytes)
        return tooLarge();
    bytes.truncate(filled);
    return Read{bytes, {}};
}

} // namespace BoundedFile
