/*
 * Creates on disk the awkward things a reader may meet in place of its file, and tells a table
 * test what to expect of each: place() makes one, name() words it for messages and refused() gives
 * the expected outcome.
 */
#include "support/HostileFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace HostileFiles {

const char *name(Kind kind)
{
    switch (kind) {
    case Kind::fifo: return "a FIFO";
    case Kind::linkToFifo: return "a symlink to a FIFO";
    case Kind::linkToZero: return "a symlink to /dev/zero";
    case Kind::folder: return "a folder";
    case Kind::overBound: return "a sparse file past the bound";
    case Kind::badUtf8: return "bytes that are not UTF-8";
    }
    // Reached only with a value outside the enum.
    return "?";
}

bool refused(Kind kind)
{
    return kind != Kind::badUtf8;
}

void place(Kind kind, const QString &path, qint64 bound)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    switch (kind) {
    case Kind::fifo:
        made = ::mkfifo(native.constData(), 0600) == 0;
        break;
    case Kind::linkToFifo: {
        // The FIFO lies beside the link: for conf it is conf.fifo-target.
        const QByteArray target = native + ".fifo-target";
        made = ::mkfifo(target.constData(), 0600) == 0 && ::symlink(target.constData(), native.constData()) == 0;
        break;
    }
    case Kind::linkToZero:
        made = ::symlink("/dev/zero", native.constData()) == 0;
        break;
    case Kind::folder:
        made = QDir().mkpath(path);
        break;
    case Kind::overBound: {
        QFile file(path);
        // Growing an empty file writes no data, so even a huge bound takes little disk space. A
        // bound of 1024 gives 1025 bytes.
        made = file.open(QIODevice::WriteOnly) && file.resize(bound + 1);
        break;
    }
    case Kind::badUtf8: {
        QFile file(path);
        made = file.open(QIODevice::WriteOnly) && file.write("\xff\xfe\x80\xc0 not text \xed\xa0\x80\n") > 0;
        break;
    }
    }
    // Only reported; the caller gets no result. mkfifo() and symlink() fail if `path` already
    // exists.
    if (!made)
        std::fprintf(stderr, "HostileFiles: could not make %s at %s\n", name(kind), native.constData());
}

} // namespace HostileFiles
