/*
 * Checks each file that QSettings would consult before creating the settings object, since
 * creating it may already read them. The first one that exists without being a regular file makes
 * `open` return null, and `RulesStore` then works in memory only.
 */
#include "storage/UserSettings.h"

#include "storage/StorageLog.h"

#include <QDir>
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
    // An unset and an empty variable both give /etc/xdg; in "/a::/b" the empty piece is dropped,
    // leaving /a and /b.
    folders += systemFolders.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")}
                                       : systemFolders.split(u':', Qt::SkipEmptyParts);
    QStringList files;
    for (const QString &folder : std::as_const(folders)) {
        // For /etc/xdg this adds /etc/xdg/zorvet/Pathwick.conf and /etc/xdg/zorvet.conf.
        files << folder + u'/' + UserSettings::organization + u'/' + UserSettings::application + QStringLiteral(".conf")
              << folder + u'/' + UserSettings::organization + QStringLiteral(".conf");
    }
    return files;
}

} // namespace

bool UserSettings::readableFile(const QString &path)
{
    const QFileInfo info(path);
    // Both tests follow symlinks, so a link whose target is missing counts as absent.
    return !info.exists() || info.isFile();
}

std::unique_ptr<QSettings> UserSettings::open()
{
    for (const QString &file : settingsFiles()) {
        if (readableFile(file))
            continue;
        static std::atomic<bool> warned = false;
        // `exchange` returns the previous value, so even with several threads here at once only
        // one sees false and logs.
        if (!warned.exchange(true))
            qCWarning(lcStorage).noquote()
                << QStringLiteral("The settings file %1 is not a regular file; Pathwick goes on with the default "
                                  "settings and writes nothing there")
                       .arg(QDir::toNativeSeparators(file));
        return nullptr;
    }
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, organization,
                                       application);
}
