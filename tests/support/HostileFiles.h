#pragma once

#include <QString>

// What can stand where a file from outside belongs, for the table tests of each reader.
namespace HostileFiles {

enum class Kind {
    fifo,          // nobody writes: a blocking read waits for ever
    linkToFifo,    // the same behind a symlink
    linkToZero,    // /dev/zero behind a symlink: a read to the end never ends
    folder,
    overBound,     // a sparse file one byte past the reader's bound, gigabytes when the bound is
    badUtf8,       // bytes that are no text at all
};

inline constexpr Kind kAll[] = {Kind::fifo, Kind::linkToFifo, Kind::linkToZero, Kind::folder, Kind::overBound,
                                Kind::badUtf8};

const char *name(Kind kind);

// Whether the bounded reader refuses it (and so warns), rather than reading it and finding it
// no file of its kind.
bool refused(Kind kind);

// Puts one at `path`, making the folders above it; `bound` is the reader's.
void place(Kind kind, const QString &path, qint64 bound);

} // namespace HostileFiles
