#pragma once

#include <QByteArray>
#include <QString>

// The one way this program reads a file that someone else may have put in its way: a browser's
// profile list, the rewrite data, the settings file, a /proc record, a desktop entry. Such a
// path may be a FIFO that never answers, a device that never ends, a sparse file of gigabytes,
// or a symlink to any of those; reading one the ordinary way hangs or exhausts the program.
namespace BoundedFile {

struct Read {
    QByteArray bytes;
    // Empty when the read went well (or the file is missing); otherwise names the file and why
    // it was not read, ready for one warning.
    QString refusal;
    // Nothing at the path (or a folder on the way to it is not one): not refused, just absent,
    // which for most of these files is the ordinary case and worth no warning.
    bool missing = false;
    bool ok() const { return refusal.isEmpty(); }
};

// Regular files only (after symlinks), opened O_RDONLY|O_NONBLOCK|O_CLOEXEC|O_NOCTTY so that
// opening a FIFO or a terminal neither blocks nor takes it over, checked with fstat on that
// descriptor (not the path, which can be swapped in between), and read up to `maxBytes`. A
// file over the bound is refused, not cut: half a JSON document or an INI file cut in a
// section would be read as something the file does not say. Records in /proc report a size
// of 0 and are read until their end, under the same bound.
Read read(const QString &path, qint64 maxBytes);

} // namespace BoundedFile
