/*
 * Turns starting at login on and off through one desktop entry, whose state is read from disk at
 * each call and never kept. The user's entry decides alone when it exists; otherwise the first one
 * in the system's folders does. Only the user's folder is written to, so a system entry is masked
 * rather than removed. setEnabled returns an empty text on success and a translated message on
 * failure.
 */
#include "platform/linux/XdgAutostart.h"

#include "platform/linux/GLibPointers.h"
#include "platform/linux/OutsideFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Exec= wants an argument with reserved characters in double quotes, with ", `, $ and \ escaped
// inside them; the key-file format then doubles every backslash, and "%" is doubled for the
// field codes.
QString execArgument(const QString &argument)
{
    // A path "/opt/a$b" becomes "/opt/a\$b" within quotes, and the last step makes that
    // "/opt/a\\$b". A "%" alone calls for no quotes.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString text = argument;
    text.replace(u'%', QStringLiteral("%%"));
    if (std::any_of(text.begin(), text.end(), [](QChar c) { return reserved.contains(c); })) {
        QString quoted;
        for (const QChar c : text) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
                quoted += u'\\';
            quoted += c;
        }
        text = u'"' + quoted + u'"';
    }
    // Has to be the last step, so that the escapes added above are doubled too: one backslash in
    // the path ends up as four.
    return text.replace(u'\\', QStringLiteral("\\\\"));
}

// An entry that cannot be loaded counts as off.
bool entryEnabled(const QString &path)
{
    KeyFilePtr file;
    if (!OutsideFiles::loadKeyFile(file.p, path, OutsideFiles::kDesktopEntry))
        return false;
    // GLib reports an error both for a missing key and for a value that is no boolean; either way
    // the default applies. An entry with neither key is therefore on.
    const auto flag = [&file](const char *key, bool absent) {
        GError *error = nullptr;
        const bool value = g_key_file_get_boolean(file.p, G_KEY_FILE_DESKTOP_GROUP, key, &error);
        if (error) {
            g_error_free(error);
            return absent;
        }
        return value;
    };
    return !flag(G_KEY_FILE_DESKTOP_KEY_HIDDEN, false) && flag("X-GNOME-Autostart-enabled", true);
}

} // namespace

XdgAutostart::XdgAutostart(QString configHome, QStringList configDirs, QString program)
    : m_configHome(std::move(configHome)), m_configDirs(std::move(configDirs)),
      m_program(std::move(program))
{
}

// The first standard location is the writable one, the user's own. mid(1) drops it, or the user's
// entry would also be found as a system one.
XdgAutostart::XdgAutostart()
    : XdgAutostart(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
                   QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1),
                   QCoreApplication::applicationFilePath())
{
}

QString XdgAutostart::userEntry() const
{
    return m_configHome + QStringLiteral("/autostart/") + fileName;
}

QString XdgAutostart::systemEntry() const
{
    for (const QString &dir : m_configDirs) {
        const QString path = dir + QStringLiteral("/autostart/") + fileName;
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool XdgAutostart::isEnabled() const
{
    // Existence is enough: a user's entry that is broken or hidden still keeps the system's from
    // being asked.
    if (QFileInfo::exists(userEntry()))
        return entryEnabled(userEntry());
    const QString system = systemEntry();
    return !system.isEmpty() && entryEnabled(system);
}

QString XdgAutostart::entryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Pathwick\n"
                          "Comment=Keeps the link router in the tray\n"
                          "Exec=%1 --service\n"
                          "Icon=com.zorvet.Pathwick\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program));
}

QString XdgAutostart::setEnabled(bool enabled)
{
    const QString path = userEntry();
    const QString system = systemEntry();
    QString text;
    if (enabled) {
        // A line break in the path would end the Exec line and start another key. This is checked
        // before anything on disk changes.
        if (m_program.isEmpty() || std::any_of(m_program.begin(), m_program.end(),
                                               [](QChar c) { return c.category() == QChar::Other_Control; }))
            return QCoreApplication::translate("Autostart", "The program's own path cannot be written into a login entry: %1").arg(m_program);
        text = entryText(m_program);
    } else if (!system.isEmpty()) {
        // A system-wide entry is switched off for this user by one of the user's own that hides it.
        text = QStringLiteral("[Desktop Entry]\nType=Application\nName=Pathwick\nHidden=true\n");
    } else {
        // With no system entry, having no file at all already means off, so a missing one is a
        // success.
        if (QFile::exists(path) && !QFile::remove(path))
            return QCoreApplication::translate("Autostart", "Cannot remove %1").arg(path);
        return {};
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QCoreApplication::translate("Autostart", "Cannot create the folder %1").arg(QFileInfo(path).absolutePath());
    // QSaveFile replaces the entry only on commit, so a failed write leaves the previous one as it
    // was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text.toUtf8()) < 0 || !file.commit())
        return QCoreApplication::translate("Autostart", "Cannot write %1: %2").arg(path, file.errorString());
    return {};
}
