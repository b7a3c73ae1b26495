#pragma once

#include <QString>

#include <memory>

class QSettings;

// Where the user's settings live: $XDG_CONFIG_HOME/zorvet/Pathwick.conf on Linux, the defaults
// domain com.zorvet.Pathwick on macOS. Named here rather than taken from the application object,
// so that every process of the program (and the tests' helpers) reach the same file.
namespace UserSettings {

inline const QString organization = QStringLiteral("zorvet");
inline const QString application = QStringLiteral("Pathwick");

// None when a file the settings are read from (the user's, or a system-wide one under
// $XDG_CONFIG_DIRS) is there but is no regular file, also behind a symlink: reading a FIFO or a
// device would block for ever, and writing would replace what is there. The program then runs
// from the defaults and writes nothing; the first such answer of a process is logged.
std::unique_ptr<QSettings> open();

// Whether a settings file can be read without blocking: absent, or a regular file (after
// following symlinks) of at most kMaxBytes. A FIFO in its place would block the read for good,
// and a sparse file of gigabytes would be read whole.
bool readableFile(const QString &path);

// Far beyond the rules anyone keeps (100,000 rules take about 20 MB); a settings file past it is
// someone else's doing.
constexpr qint64 kMaxBytes = 64 << 20;

// Copies the settings file at `from` to a new file `to`, reading it through the one bounded
// reader: what is at `from` may have become a FIFO or a device since it was looked at. False,
// with one warning naming the file, when it is refused; false alone when it is missing.
bool copyFile(const QString &from, const QString &to);

} // namespace UserSettings
