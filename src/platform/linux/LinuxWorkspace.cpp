/*
 * Answers questions about installed applications from GIO and from the desktop files themselves.
 * Questions by identifier go through installedEntry(), which lets GIO find the entry; questions by
 * file go through loadDesktopEntry(), which reads the given file whether or not GIO would choose
 * it. Identifiers lose ".desktop" on the way out and get it back before GIO is asked, so both
 * directions have to agree. Nothing is cached in this class: each call asks again, and texts
 * borrowed from GLib are copied before their owner is released.
 */
#include "platform/linux/LinuxWorkspace.h"

#include "platform/linux/BrowserFamilies.h"
#include "platform/linux/DesktopEntryLaunch.h"
#include "platform/linux/GLibPointers.h"
#include "platform/linux/OutsideFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gio/gdesktopappinfo.h>

namespace {

const QString kDesktopSuffix = QStringLiteral(".desktop");

// Takes a NULL-ended list of texts that GLib gave away.
QStringList stringList(gchar **texts)
{
    QStringList list;
    // A NULL list, which GLib gives for a missing key, skips the loop and yields an empty list;
    // g_strfreev accepts NULL too.
    for (gchar **text = texts; text && *text; ++text)
        list.append(QString::fromUtf8(*text));
    g_strfreev(texts);
    return list;
}

std::optional<BundleInfo> loadDesktopEntry(const QString &location, const QString &identifier)
{
    KeyFilePtr keyFile;
    if (!OutsideFiles::loadKeyFile(keyFile.p, location, OutsideFiles::kDesktopEntry))
        return std::nullopt;

    BundleInfo bundle;
    bundle.identifier = identifier;
    // An entry that masks a system one often holds nothing but this key, so it is read before
    // GLib decides whether the rest makes an application.
    if (g_key_file_get_boolean(keyFile.p, G_KEY_FILE_DESKTOP_GROUP, G_KEY_FILE_DESKTOP_KEY_HIDDEN,
                               nullptr)) {
        // A hidden entry is returned rather than dropped, so that the caller can tell a masked
        // application from a file that could not be read. Only the identifier and these two flags
        // are set.
        bundle.hidden = true;
        bundle.shownToUser = false;
        return bundle;
    }
    // GLib gives NULL when the entry is not of type Application or when its program cannot be
    // found, so such files count as no application.
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new_from_keyfile(keyFile.p));
    if (!info)
        return std::nullopt;
    bundle.localizedName =
        takeString(g_desktop_app_info_get_locale_string(info.p, G_KEY_FILE_DESKTOP_KEY_NAME));
    bundle.unlocalizedName =
        takeString(g_desktop_app_info_get_string(info.p, G_KEY_FILE_DESKTOP_KEY_NAME));
    // False for NoDisplay entries and for those that OnlyShowIn or NotShowIn keeps out of the
    // current desktop.
    bundle.shownToUser = g_app_info_should_show(G_APP_INFO(info.p));
    bundle.startsThisProgram = DesktopEntryLaunch::startsThisProgram(keyFile.p, location);
    static const QString handler = QStringLiteral("x-scheme-handler/");
    for (const QString &type : stringList(g_desktop_app_info_get_string_list(info.p, "MimeType", nullptr))) {
        // "x-scheme-handler/HTTPS" loses its 17-character prefix and becomes "https"; "text/html"
        // becomes empty and is skipped. Lower case comes before the duplicate check, so two
        // spellings of a scheme are listed once.
        const QString scheme = type.startsWith(handler, Qt::CaseInsensitive) ? type.mid(handler.size()).toLower() : QString();
        if (!scheme.isEmpty() && !bundle.urlSchemes.contains(scheme))
            bundle.urlSchemes.append(scheme);
    }
    bundle.icon = takeString(g_desktop_app_info_get_string(info.p, G_KEY_FILE_DESKTOP_KEY_ICON)).value_or(QString());
    // Split rather than searched, so that only a whole category counts: "Network;WebBrowser;"
    // matches, a longer name containing the word does not. Without the key the field keeps its
    // default.
    if (const char *categories = g_desktop_app_info_get_categories(info.p))
        bundle.webBrowser = QString::fromUtf8(categories).split(u';').contains(QLatin1String("WebBrowser"));
    return bundle;
}

QString withoutDesktopSuffix(const QString &name)
{
    return name.endsWith(kDesktopSuffix, Qt::CaseInsensitive) ? name.chopped(kDesktopSuffix.size())
                                                               : name;
}

} // namespace

static GObjectPtr<GDesktopAppInfo> installedEntry(const QString &bundleID)
{
    // An empty identifier would otherwise ask GIO for an entry named just ".desktop".
    if (bundleID.isEmpty())
        return GObjectPtr<GDesktopAppInfo>(nullptr);
    const QByteArray desktopID = (bundleID + QStringLiteral(".desktop")).toUtf8();
    return GObjectPtr<GDesktopAppInfo>(g_desktop_app_info_new(desktopID.constData()));
}

QString LinuxWorkspace::iconName(const QString &bundleID) const
{
    const GObjectPtr<GDesktopAppInfo> info = installedEntry(bundleID);
    if (!info)
        return {};
    return takeString(g_desktop_app_info_get_string(info.p, G_KEY_FILE_DESKTOP_KEY_ICON)).value_or(QString());
}

std::optional<QString> LinuxWorkspace::applicationLocation(const QString &bundleID) const
{
    const GObjectPtr<GDesktopAppInfo> info = installedEntry(bundleID);
    if (!info)
        return std::nullopt;
    // The path belongs to `info`, so it is copied into the result before `info` goes out of scope.
    const char *filename = g_desktop_app_info_get_filename(info.p);
    if (!filename)
        return std::nullopt;
    return QString::fromUtf8(filename);
}

QStringList LinuxWorkspace::applicationsForURLScheme(const QString &scheme) const
{
    const QByteArray type = QByteArrayLiteral("x-scheme-handler/") + scheme.toUtf8();
    GList *handlers = g_app_info_get_all_for_type(type.constData());
    QStringList ids;
    for (GList *item = handlers; item; item = item->next) {
        // Borrowed from the list item, hence copied before the list and its references are freed
        // below. "firefox.desktop" is given as "firefox".
        const char *desktopID = g_app_info_get_id(G_APP_INFO(item->data));
        // Entries that GIO knows only from a file outside its folders have no id.
        if (desktopID && g_str_has_suffix(desktopID, ".desktop"))
            ids.append(QString::fromUtf8(desktopID).chopped(kDesktopSuffix.size()));
    }
    g_list_free_full(handlers, g_object_unref);
    return ids;
}

std::optional<QString> LinuxWorkspace::defaultApplicationForURLScheme(const QString &scheme) const
{
    // Has to stay alive as long as `desktopID`, which points into it.
    GObjectPtr<GAppInfo> info(g_app_info_get_default_for_uri_scheme(scheme.toUtf8().constData()));
    const char *desktopID = info ? g_app_info_get_id(info.p) : nullptr;
    if (!desktopID || !g_str_has_suffix(desktopID, ".desktop"))
        return std::nullopt;
    return QString::fromUtf8(desktopID).chopped(kDesktopSuffix.size());
}

std::optional<BundleInfo> LinuxWorkspace::bundleAt(const QString &location) const
{
    // Folders are dropped here: "vendor/chat.desktop" is "chat", while bundleInFolder() calls it
    // "vendor-chat", so a nested file gets different identifiers from the two.
    return loadDesktopEntry(location, withoutDesktopSuffix(QFileInfo(location).fileName()));
}

QStringList LinuxWorkspace::applicationFolders() const
{
    // The user's folder goes first because an entry there takes precedence over a system one with
    // the same id; the order of the result carries meaning.
    QStringList dataFolders{QFile::decodeName(g_get_user_data_dir())};
    for (const char *const *dir = g_get_system_data_dirs(); *dir; ++dir)
        dataFolders.append(QFile::decodeName(*dir));
    QStringList folders;
    for (const QString &data : std::as_const(dataFolders)) {
        // Cleaned before comparing, so "/usr/share" and "/usr/share/" both give
        // "/usr/share/applications" and the second is left out.
        const QString folder = QDir::cleanPath(data + QStringLiteral("/applications"));
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

bool LinuxWorkspace::isBundleName(const QString &fileName) const
{
    // Strictly longer than the suffix: a file named only ".desktop" would leave an empty
    // identifier.
    return fileName.size() > kDesktopSuffix.size()
        && fileName.endsWith(kDesktopSuffix, Qt::CaseInsensitive);
}

std::optional<BundleInfo> LinuxWorkspace::bundleInFolder(const QString &folder,
                                                         const QString &relativePath) const
{
    if (!isBundleName(QFileInfo(relativePath).fileName()))
        return std::nullopt;
    // The suffix comes off and the slashes turn to dashes only in the identifier; the file is
    // still opened by its real path.
    QString identifier = withoutDesktopSuffix(relativePath);
    identifier.replace(u'/', u'-');
    return loadDesktopEntry(folder + u'/' + relativePath, identifier);
}

BrowserTraits LinuxWorkspace::browserTraits(const QString &bundleID, const QString &location) const
{
    BrowserTraits traits;
    const std::optional<BrowserFamilies::Install> install =
        BrowserFamilies::installOf(bundleID, BrowserFamilies::Homes::fromEnvironment());
    // Outside the known families only the packaging can be told, from the location; private
    // windows and profiles keep their defaults.
    if (!install) {
        traits.packaging = BrowserFamilies::packagingAt(location);
        return traits;
    }
    traits.packaging = install->packaging;
    traits.privateWindow = true;
    for (const BrowserFamilies::Profile &found : BrowserFamilies::profilesOf(*install))
        traits.profiles.append(found.profile);
    return traits;
}
