#include "platform/linux/BrowserFamilies.h"

#include "platform/linux/GLibPointers.h"
#include "platform/linux/OutsideFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace BrowserFamilies {

namespace {

// Where a profile folder is relative to: the home folder, $XDG_CONFIG_HOME or Chromium's
// $CHROME_CONFIG_HOME.
enum class Base { home, config, chromeConfig };

// A profile folder as a base and a path below it, joined only in installOf because the base
// depends on the user's environment.
struct Root {
    Base base;
    const char16_t *path;
};

// One row of the table. It has to stay an aggregate: that is what keeps the arrays behind `roots`
// alive as long as kKnown, while a constructor taking the list would leave it dangling.
struct Known {
    const char16_t *bundleID;
    Family family;
    Packaging packaging;
    // In order of preference, which matters for Firefox: profilesOf stops at the first folder that
    // holds a profiles.ini.
    std::initializer_list<Root> roots;
    // Set in every row, so launchArguments adds it without checking.
    const char16_t *privateSwitch;
};

// The file in a profile root that lists its profiles.
constexpr QLatin1String kFirefoxList("/profiles.ini");
constexpr QLatin1String kChromiumList("/Local State");

constexpr const char16_t *kFirefoxPrivate = u"--private-window";
constexpr const char16_t *kChromiumPrivate = u"--incognito";
constexpr const char16_t *kEdgePrivate = u"--inprivate";

// Firefox looks for its legacy folder first and takes the XDG one only where that is missing;
// a Flatpak's home for the app is ~/.var/app/<id>, with its XDG_CONFIG_HOME in config/ there.
const Known kKnown[] = {
    {u"firefox", Family::firefox, Packaging::native,
     {{Base::home, u".mozilla/firefox"}, {Base::config, u"mozilla/firefox"}}, kFirefoxPrivate},
    {u"firefox-esr", Family::firefox, Packaging::native,
     {{Base::home, u".mozilla/firefox"}, {Base::config, u"mozilla/firefox"}}, kFirefoxPrivate},
    {u"org.mozilla.firefox", Family::firefox, Packaging::flatpak,
     {{Base::home, u".var/app/org.mozilla.firefox/.mozilla/firefox"},
      {Base::home, u".var/app/org.mozilla.firefox/config/mozilla/firefox"}},
     kFirefoxPrivate},
    {u"firefox_firefox", Family::firefox, Packaging::snap,
     {{Base::home, u"snap/firefox/common/.mozilla/firefox"}}, kFirefoxPrivate},
    {u"librewolf", Family::firefox, Packaging::native, {{Base::home, u".librewolf"}}, kFirefoxPrivate},
    {u"io.gitlab.librewolf-community", Family::firefox, Packaging::flatpak,
     {{Base::home, u".var/app/io.gitlab.librewolf-community/.librewolf"}}, kFirefoxPrivate},
    {u"waterfox", Family::firefox, Packaging::native, {{Base::home, u".waterfox"}}, kFirefoxPrivate},
    {u"net.waterfox.waterfox", Family::firefox, Packaging::flatpak,
     {{Base::home, u".var/app/net.waterfox.waterfox/.waterfox"}}, kFirefoxPrivate},
    {u"floorp", Family::firefox, Packaging::native, {{Base::home, u".floorp"}}, kFirefoxPrivate},
    {u"one.ablaze.floorp", Family::firefox, Packaging::flatpak,
     {{Base::home, u".var/app/one.ablaze.floorp/.floorp"}}, kFirefoxPrivate},

    {u"chromium", Family::chromium, Packaging::native, {{Base::chromeConfig, u"chromium"}}, kChromiumPrivate},
    {u"org.chromium.Chromium", Family::chromium, Packaging::flatpak,
     {{Base::home, u".var/app/org.chromium.Chromium/config/chromium"}}, kChromiumPrivate},
    {u"chromium_chromium", Family::chromium, Packaging::snap,
     {{Base::home, u"snap/chromium/common/chromium"}}, kChromiumPrivate},
    {u"google-chrome", Family::chromium, Packaging::native, {{Base::chromeConfig, u"google-chrome"}},
     kChromiumPrivate},
    {u"google-chrome-beta", Family::chromium, Packaging::native, {{Base::chromeConfig, u"google-chrome-beta"}},
     kChromiumPrivate},
    {u"google-chrome-unstable", Family::chromium, Packaging::native,
     {{Base::chromeConfig, u"google-chrome-unstable"}}, kChromiumPrivate},
    {u"com.google.Chrome", Family::chromium, Packaging::flatpak,
     {{Base::home, u".var/app/com.google.Chrome/config/google-chrome"}}, kChromiumPrivate},
    {u"com.google.ChromeDev", Family::chromium, Packaging::flatpak,
     {{Base::home, u".var/app/com.google.ChromeDev/config/google-chrome-unstable"}}, kChromiumPrivate},
    {u"brave-browser", Family::chromium, Packaging::native,
     {{Base::chromeConfig, u"BraveSoftware/Brave-Browser"}}, kChromiumPrivate},
    {u"com.brave.Browser", Family::chromium, Packaging::flatpak,
     {{Base::home, u".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser"}}, kChromiumPrivate},
    {u"vivaldi-stable", Family::chromium, Packaging::native, {{Base::chromeConfig, u"vivaldi"}}, kChromiumPrivate},
    {u"com.vivaldi.Vivaldi", Family::chromium, Packaging::flatpak,
     {{Base::home, u".var/app/com.vivaldi.Vivaldi/config/vivaldi"}}, kChromiumPrivate},
    {u"microsoft-edge", Family::chromium, Packaging::native, {{Base::chromeConfig, u"microsoft-edge"}},
     kEdgePrivate},
    {u"microsoft-edge-beta", Family::chromium, Packaging::native, {{Base::chromeConfig, u"microsoft-edge-beta"}},
     kEdgePrivate},
    {u"microsoft-edge-dev", Family::chromium, Packaging::native, {{Base::chromeConfig, u"microsoft-edge-dev"}},
     kEdgePrivate},
    {u"com.microsoft.Edge", Family::chromium, Packaging::flatpak,
     {{Base::home, u".var/app/com.microsoft.Edge/config/microsoft-edge"}}, kEdgePrivate},
};

QString baseFolder(Base base, const Homes &homes)
{
    switch (base) {
    case Base::home: return homes.home;
    case Base::config: return homes.configHome;
    case Base::chromeConfig: return homes.chromeConfigHome;
    }
    Q_UNREACHABLE();
    return {};
}

// A key that goes on a command line or into a settings file as it is: a control character
// there (a NUL most of all) would cut it, or reach the browser as something else.
bool hasControlCharacter(const QString &key)
{
    return std::any_of(key.begin(), key.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// Where Firefox keeps a profile, always absolute: the folder goes on the command line after
// --profile, and "-P" or "--gpu-launcher=..." there would be read as an option. A relative path
// (or one IsRelative=0 gives that is not absolute) is taken under the root, and refused when it
// climbs out of it.
std::optional<QString> firefoxFolder(const QString &root, const QString &path, bool isRelative)
{
    if (!isRelative && QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
    const QString cleanRoot = QDir::cleanPath(root);
    const QString folder = QDir::cleanPath(cleanRoot + u'/' + path);
    if (!QDir::isAbsolutePath(folder) || !folder.startsWith(cleanRoot + u'/'))
        return std::nullopt;
    return folder;
}

// Firefox's profiles.ini: one [ProfileN] group per profile, in the file's order. A profile without
// a Path is no profile; IsRelative=1 puts it under the folder of the file.
QList<Profile> firefoxProfiles(const QString &root)
{
    KeyFilePtr file;
    if (!OutsideFiles::loadKeyFile(file.p, root + kFirefoxList, OutsideFiles::kProfilesIni))
        return {};
    QList<Profile> profiles;
    gsize count = 0;
    char **groups = g_key_file_get_groups(file.p, &count);
    for (gsize i = 0; i < count; ++i) {
        const char *group = groups[i];
        if (!g_str_has_prefix(group, "Profile"))
            continue;
        const std::optional<QString> key = takeString(g_key_file_get_string(file.p, group, "Path", nullptr));
        if (!key || key->isEmpty() || hasControlCharacter(*key))
            continue;
        const QString name = takeString(g_key_file_get_string(file.p, group, "Name", nullptr)).value_or(*key);
        const std::optional<QString> relative = takeString(g_key_file_get_string(file.p, group, "IsRelative", nullptr));
        const bool isRelative = relative ? *relative != QLatin1String("0") : !QDir::isAbsolutePath(*key);
        if (const std::optional<QString> folder = firefoxFolder(root, *key, isRelative))
            profiles.append({{*key, name}, *folder});
    }
    g_strfreev(groups);
    return profiles;
}

// "Profile 12" as "Profile " and 12; a text without a number at its end as itself and -1.
std::pair<QStringView, qlonglong> splitNumber(const QString &text)
{
    // Walks back over ASCII digits only; for "Profile 12" it goes from 10 to 8, leaving "Profile "
    // before it and "12" after. The returned view points into `text`, which must outlive it.
    qsizetype digits = text.size();
    while (digits > 0 && text[digits - 1].isDigit() && text[digits - 1].unicode() < 0x80)
        --digits;
    bool ok = false;
    // Fails both for no digits and for a number too large for qlonglong; either way the number is
    // -1, and in the second case the digits are still cut from the text.
    const qlonglong number = QStringView(text).sliced(digits).toLongLong(&ok);
    return {QStringView(text).first(digits), ok ? number : -1};
}

// Chromium's "Local State": profile.info_cache maps each profile's folder to what it shows.
// Folders in natural order, so that "Profile 2" comes before "Profile 10".
QList<Profile> chromiumProfiles(const QString &userData)
{
    const std::optional<QByteArray> bytes = OutsideFiles::read(userData + kChromiumList, OutsideFiles::kLocalState);
    if (!bytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    const QJsonObject cache = document.object().value(u"profile").toObject().value(u"info_cache").toObject();
    QStringList keys = cache.keys();
    std::stable_sort(keys.begin(), keys.end(), [](const QString &a, const QString &b) {
        if ((a == u"Default") != (b == u"Default"))
            return a == u"Default";
        const auto [aText, aNumber] = splitNumber(a);
        const auto [bText, bNumber] = splitNumber(b);
        if (aText != bText)
            return aText < bText;
        return aNumber < bNumber;
    });
    QList<Profile> profiles;
    for (const QString &key : std::as_const(keys)) {
        // A key that climbs out of the user-data folder is no profile of it.
        if (key.isEmpty() || key.contains(u'/') || key == u"." || key == u".." || hasControlCharacter(key))
            continue;
        const QString name = cache.value(key).toObject().value(u"name").toString();
        profiles.append({{key, name.isEmpty() ? key : name}, userData + u'/' + key});
    }
    return profiles;
}

} // namespace

Homes Homes::fromEnvironment()
{
    Homes homes;
    homes.home = QDir::homePath();
    // An unset variable reads as an empty text, which is not absolute either, so the same test
    // covers both cases.
    homes.configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // As the XDG rule says, a relative value is ignored.
    if (!QDir::isAbsolutePath(homes.configHome))
        homes.configHome = homes.home + QStringLiteral("/.config");
    // Falls back to configHome, so that one must have its final value by now.
    homes.chromeConfigHome = qEnvironmentVariable("CHROME_CONFIG_HOME");
    if (!QDir::isAbsolutePath(homes.chromeConfigHome))
        homes.chromeConfigHome = homes.configHome;
    return homes;
}

// Matches the id exactly, case included and without the ".desktop" suffix. A result means only
// that the table knows the browser, not that it is installed or that its folders exist.
std::optional<Install> installOf(const QString &bundleID, const Homes &homes)
{
    for (const Known &known : kKnown) {
        if (bundleID != QStringView(known.bundleID))
            continue;
        Install install{known.family, known.packaging, {}, QString::fromUtf16(known.privateSwitch)};
        // Keeps the table's order. For "chromium" with neither variable set and the home /home/u,
        // this gives /home/u/.config/chromium.
        for (const Root &root : known.roots)
            install.profileRoots.append(QDir::cleanPath(baseFolder(root.base, homes) + u'/' + QString::fromUtf16(root.path)));
        return install;
    }
    return std::nullopt;
}

QList<Profile> profilesOf(const Install &install)
{
    switch (install.family) {
    case Family::firefox:
        for (const QString &root : install.profileRoots) {
            if (QFileInfo::exists(root + kFirefoxList))
                return firefoxProfiles(root);
        }
        return {};
    case Family::chromium: {
        QList<Profile> profiles;
        for (const QString &root : install.profileRoots)
            profiles += chromiumProfiles(root);
        return profiles;
    }
    }
    Q_UNREACHABLE();
    return {};
}

QStringList profileFiles(const Install &install)
{
    const QLatin1String name = install.family == Family::firefox ? kFirefoxList : kChromiumList;
    QStringList files;
    for (const QString &root : install.profileRoots)
        files << root + name;
    return files;
}

// The caller has to put the link directly after these arguments. For "google-chrome" with the key
// "Profile 2" and a private window they are "--profile-directory=Profile 2" and "--incognito".
Arguments launchArguments(const QString &bundleID, const QString &profileKey, bool privateWindow, const Homes &homes)
{
    Arguments result;
    // The plain case returns before the table or any file is looked at.
    if (profileKey.isEmpty() && !privateWindow)
        return result;
    const std::optional<Install> install = installOf(bundleID, homes);
    if (!install) {
        if (!profileKey.isEmpty())
            result.warnings << QStringLiteral("%1 has no profiles that Pathwick knows of; profile \"%2\" is not used "
                                              "and the link opens in its default profile")
                                   .arg(bundleID, profileKey);
        if (privateWindow)
            result.warnings << QStringLiteral("%1 has no private window that Pathwick knows of; the link opens "
                                              "in a normal window")
                                   .arg(bundleID);
        return result;
    }
    if (!profileKey.isEmpty()) {
        // Read afresh so that a profile deleted since its key was stored is noticed. The search
        // goes by key, since the shown name may change or occur twice. A miss adds only a warning,
        // and the private switch below still applies.
        const QList<Profile> profiles = profilesOf(*install);
        const auto found = std::find_if(profiles.begin(), profiles.end(),
                                        [&](const Profile &each) { return each.profile.key == profileKey; });
        if (found == profiles.end()) {
            result.warnings << QStringLiteral("Profile \"%1\" of %2 no longer exists; the link opens in its "
                                              "default profile")
                                   .arg(profileKey, bundleID);
        } else if (install->family == Family::firefox) {
            // By folder, not by name: "-P name" opens the profile chooser in some versions.
            result.arguments << QStringLiteral("--profile") << found->folder;
        } else {
            // Switch and value form a single list element, so the space in a key like "Profile 2"
            // does not split it.
            result.arguments << QStringLiteral("--profile-directory=") + found->profile.key;
        }
    }
    // Firefox takes the link as the value of its private switch, so that switch comes last.
    if (privateWindow)
        result.arguments << install->privateSwitch;
    return result;
}

// Goes by the path alone, not the table, so it also answers for browsers installOf does not know.
// Matching the middle of the path covers both system-wide Flatpak exports under /var/lib and a
// user's own under ~/.local/share.
Packaging packagingAt(const QString &location)
{
    if (location.contains(QLatin1String("/flatpak/exports/share/applications/")))
        return Packaging::flatpak;
    if (location.contains(QLatin1String("/snapd/desktop/applications/")))
        return Packaging::snap;
    return Packaging::native;
}

} // namespace BrowserFamilies
