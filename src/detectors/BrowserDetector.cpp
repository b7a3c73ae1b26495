#include "detectors/BrowserDetector.h"

#include "platform/Workspace.h"

#include <QSet>
#include <QUrl>

namespace {

// Looked for even when the registry does not name them as handlers of web links: the usual
// identifiers on other systems first, then those of Linux desktop entries and Flatpaks.
const char16_t *const kKnownBrowsers[] = {
    u"com.apple.Safari",
    u"com.google.Chrome",
    u"org.mozilla.firefox",
    u"com.microsoft.edgemac",
    u"com.brave.Browser",
    u"company.thebrowser.Browser",
    u"com.operasoftware.Opera",
    u"com.vivaldi.Vivaldi",
    u"com.kagi.kagimacOS",
    u"firefox",
    u"firefox-esr",
    u"google-chrome",
    u"chromium",
    u"org.chromium.Chromium",
    u"microsoft-edge",
    u"com.microsoft.Edge",
    u"brave-browser",
    u"vivaldi-stable",
    u"opera",
    u"com.opera.Opera",
    u"librewolf",
    u"io.gitlab.librewolf-community",
    u"firefox_firefox",
    u"chromium_chromium",
    u"google-chrome-beta",
    u"google-chrome-unstable",
    u"microsoft-edge-beta",
    u"microsoft-edge-dev",
    u"waterfox",
    u"net.waterfox.waterfox",
    u"floorp",
    u"one.ablaze.floorp",
    u"org.gnome.Epiphany",
    u"org.torproject.torbrowser-launcher",
    u"org.qutebrowser.qutebrowser",
};

// Only its scheme matters.
constexpr char16_t kSampleLink[] = u"https://example.com/";

void add(const Workspace &workspace, const QString &bundleID, QList<BrowserInfo> &to, QSet<QString> &seen)
{
    if (bundleID == ownBundleID() || seen.contains(bundleID))
        return;
    // Where several copies are installed, the one the registry prefers for the id is listed.
    const std::optional<QString> location = workspace.applicationLocation(bundleID);
    if (!location)
        return;
    const std::optional<BundleInfo> bundle = workspace.bundleAt(*location);
    // Another name for this program (a copy of its entry, a wrapper running it) would hand
    // every link it is given straight back.
    if (bundle && bundle->startsThisProgram)
        return;
    BrowserInfo browser{bundleID, bundle ? bundle->nameOr(bundleID) : bundleID, *location};
    if (bundle)
        browser.icon = bundle->icon;
    const BrowserTraits traits = workspace.browserTraits(bundleID, *location);
    browser.packaging = traits.packaging;
    browser.hasPrivateWindow = traits.privateWindow;
    browser.profiles = traits.profiles;
    to.append(std::move(browser));
    seen.insert(bundleID);
}

QString packagingSuffix(Packaging packaging)
{
    switch (packaging) {
    case Packaging::native: return {};
    case Packaging::flatpak: return QStringLiteral(" (Flatpak)");
    case Packaging::snap: return QStringLiteral(" (Snap)");
    }
    // A new kind of packaging needs its own case above: reaching this line is undefined behaviour
    // in release builds.
    Q_UNREACHABLE();
    return {};
}

// The same browser installed twice (a Debian package and a Flatpak) has two entries of one name;
// the packaging tells them apart.
void nameThePackaging(QList<BrowserInfo> &browsers)
{
    // Counted before a name changes, so that both copies are seen as doubled: a native and a
    // Flatpak "Firefox" become "Firefox" and "Firefox (Flatpak)".
    QHash<QString, int> count;
    for (const BrowserInfo &browser : std::as_const(browsers))
        ++count[browser.name];
    for (BrowserInfo &browser : browsers) {
        if (count.value(browser.name) > 1)
            browser.name += packagingSuffix(browser.packaging);
    }
}

} // namespace

BrowserDetector::BrowserDetector(const Workspace &workspace, QObject *parent)
    : Detector(workspace, &BrowserDetector::detect, parent)
{
}

QList<BrowserInfo> BrowserDetector::detect(const Workspace &workspace)
{
    QList<BrowserInfo> found;
    QSet<QString> seen;
    const QUrl sample(QString::fromUtf16(kSampleLink));
    if (sample.isValid()) {
        const QStringList handlers = workspace.applicationsForURLScheme(sample.scheme());
        for (const QString &bundleID : handlers) {
            if (!bundleID.isEmpty())
                add(workspace, bundleID, found, seen);
        }
    }
    for (const char16_t *bundleID : kKnownBrowsers)
        add(workspace, QString::fromUtf16(bundleID), found, seen);
    // Done before the sort, because the suffix is part of the name compared.
    nameThePackaging(found);
    sortByName(found);
    return found;
}

QString BrowserDetector::previousDefault(const Workspace &workspace)
{
    const QString scheme = QUrl(QString::fromUtf16(kSampleLink)).scheme();
    QStringList candidates;
    // The default goes first and may come again among the handlers; the loop takes the first that
    // passes, so the repeat changes nothing.
    if (const std::optional<QString> current = workspace.defaultApplicationForURLScheme(scheme))
        candidates << *current;
    candidates << workspace.applicationsForURLScheme(scheme);
    for (const QString &bundleID : std::as_const(candidates)) {
        if (!bundleID.isEmpty() && bundleID != ownBundleID() && workspace.applicationLocation(bundleID))
            return bundleID;
    }
    // The handlers have just failed the checks that add makes too, so what is found here normally
    // comes from the table; the first is the first by name, not in the table's order.
    const QList<BrowserInfo> browsers = detect(workspace);
    return browsers.isEmpty() ? QString() : browsers.first().id;
}
