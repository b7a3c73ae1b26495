#pragma once

#include <QByteArray>
#include <QString>

#include <glib.h>

#include <optional>

// The files of others that the Linux side reads itself, each through BoundedFile under a bound
// fitting what the file is for: generous for any real file of its kind, far below what would
// hurt this program.
namespace OutsideFiles {

constexpr qint64 kDesktopEntry = 1 << 20;   // the largest shipped ones, with every translation, are ~100 KB
constexpr qint64 kProfilesIni = 1 << 20;    // a few lines per Firefox profile
constexpr qint64 kLocalState = 16 << 20;    // Chromium's, with its seeds and per-profile caches: a few MB at most
constexpr qint64 kProcRecord = 64 << 10;    // /proc/<pid>/status, cgroup; a sandbox's /.flatpak-info
constexpr qint64 kProcEnviron = 1 << 20;    // the kernel's own limit on an environment is about this

// The file's bytes; none when it is missing or refused, a refusal being warned once.
std::optional<QByteArray> read(const QString &path, qint64 maxBytes);

// The file as a key file (a desktop entry, profiles.ini). False when it is missing, refused or
// no key file; then `why` says which, or when `why` is null a refusal is warned as read() does.
bool loadKeyFile(GKeyFile *file, const QString &path, qint64 maxBytes, QString *why = nullptr);

} // namespace OutsideFiles
