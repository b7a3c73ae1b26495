/*
 * Opens the settings only after checking each file QSettings would consult, and copies a settings
 * file under the same size limit. open() asks readableFile() about each path from settingsFiles(),
 * and a single refusal means no settings object at all, so callers have to handle null. copyFile()
 * does not rely on that check: it reads through BoundedFile.
 */
#include "storage/UserSettings.h"

#include "platform/BoundedFile.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <atomic>

namespace {

// The files QSettings reads for the program, in its order: the application's own file, then the
// organisation's, in the user's folder and then in each system-wide one.
QStringList settingsFiles()
{
    QStringList folders{QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)};
    const QString systemFolders = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // Unset and empty both mean /etc/xdg; "/a::/b" gives just /a and /b.
    folders += systemFolders.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")}
                                       : systemFolders.split(u':', Qt::SkipEmptyParts);
    QStringList files;
    for (const QString &folder : std::as_const(folders)) {
        files << folder + u'/' + UserSettings::organization + u'/' + UserSettings::application + QStringLiteral(".conf")
              << folder + u'/' + UserSettings::organization + QStringLiteral(".conf");
    }
    return files;
}

} // namespace

bool UserSettings::readableFile(const QString &path)
{
    const QFileInfo info(path);
    // The limit is inclusive: a file of exactly 67,108,864 bytes still passes.
    return !info.exists() || (info.isFile() && info.size() <= kMaxBytes);
}

bool UserSettings::copyFile(const QString &from, const QString &to)
{
    const BoundedFile::Read read = BoundedFile::read(from, kMaxBytes);
    if (!read.ok())
        qCWarning(lcStorage).noquote() << read.refusal;
    // An absent source ends here, before an empty copy could be created at `to`.
    if (!read.ok() || read.missing)
        return false;
    QFile copy(to);
    // NewOnly makes the open fail when `to` exists, so an earlier copy is not overwritten; a short
    // write counts as failure too.
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copy.write(read.bytes) != read.bytes.size()) {
        qCWarning(lcStorage).noquote() << QStringLiteral("Could not write %1: %2").arg(to, copy.errorString());
        return false;
    }
    return true;
}

std::unique_ptr<QSettings> UserSettings::open()
{
    for (const QString &file : settingsFiles()) {
        if (readableFile(file))
            continue;
        static std::atomic<bool> warned = false;
        // exchange() returns the old value, so of several threads arriving together one logs.
        if (!warned.exchange(true))
            qCWarning(lcStorage).noquote()
                << QStringLiteral("The settings file %1 is not a regular file (or is larger than %2 bytes); Pathwick "
                                  "goes on with the default settings and writes nothing there")
                       .arg(QDir::toNativeSeparators(file))
                       .arg(kMaxBytes);
        return nullptr;
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization,
                                       application);
}
