#include "detectors/BrowserDetector.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/FreshProcess.h"
#include "support/GermanLocale.h"
#include "support/RecordText.h"
#include "support/XdgFixture.h"

#include <gtest/gtest.h>

namespace {

const QString kWebHandler = QStringLiteral("MimeType=x-scheme-handler/http;x-scheme-handler/https;");

QString apps(const QString &dataFolder)
{
    return dataFolder + QStringLiteral("/applications");
}

} // namespace

// Runs in a process of its own (GIO reads the XDG variables once), in German.
TEST(BrowserDetectorGio, HandlersThenKnownBrowsersEachOnceSortedByName)
{
    if (rerunInFreshProcess())
        return;
    XdgFixture xdg;
    const QString home = apps(xdg.dataHome());
    const QString system = apps(xdg.dataDir());
    auto write = [&](const QString &folder, const QString &id, const QString &name,
                     const QStringList &extra = {}) {
        xdg.writeEntry(folder, id + QStringLiteral(".desktop"), XdgFixture::applicationEntry(name, extra));
    };
    // Handlers of web links.
    write(home, "org.example.Viewer", "Browser", {kWebHandler});
    write(home, "firefox", "Firefox", {kWebHandler, "Name[de]=Feuerfuchs"}); // also a known browser
    write(system, "firefox", "Firefox (system copy)", {kWebHandler});
    write(home, "com.zorvet.Pathwick", "Pathwick", {kWebHandler});
    write(home, "org.example.Nameless", QString(), {kWebHandler});
    write(system, "org.example.SystemOnly", "Handler", {kWebHandler});
    // Known browsers that do not say they handle links.
    write(home, "vivaldi-stable", "Browser");
    write(home, "google-chrome", QString::fromUtf8("Caf\u00e9"));  // precomposed
    write(home, "chromium", QString::fromUtf8("Cafe\u0301"));      // decomposed: collates equal
    write(home, "opera", "Zebra");
    write(home, "org.gnome.Epiphany", QString::fromUtf8("\u00c4pfel"));
    // GLib refuses it (its command is missing): not installed as far as anyone can tell.
    xdg.writeEntry(home, "brave-browser.desktop",
                   "[Desktop Entry]\nType=Application\nName=Brave\nExec=/nonexistent/brave %u\n");
    // Neither a handler nor known.
    write(home, "org.example.Editor", "Editor");
    xdg.updateDesktopDatabase();
    xdg.exportEnvironment();
    useGermanLocale();

    LinuxWorkspace workspace;
    const QStringList handlers = workspace.applicationsForURLScheme("https");
    ASSERT_TRUE(handlers.contains("com.zorvet.Pathwick")) << handlers.join(u' ').toStdString();
    ASSERT_TRUE(handlers.contains("firefox"));

    const QList<BrowserInfo> browsers = BrowserDetector(workspace).detect();
    const QStringList expected{
        "org.gnome.Epiphany|\u00c4pfel|" + home + "/org.gnome.Epiphany.desktop",
        "org.example.Viewer|Browser|" + home + "/org.example.Viewer.desktop", // handlers first
        "vivaldi-stable|Browser|" + home + "/vivaldi-stable.desktop",
        "google-chrome|Caf\u00e9|" + home + "/google-chrome.desktop", // in the order added
        "chromium|Cafe\u0301|" + home + "/chromium.desktop",
        "firefox|Feuerfuchs|" + home + "/firefox.desktop", // the copy the id lookup prefers
        "org.example.SystemOnly|Handler|" + system + "/org.example.SystemOnly.desktop",
        "org.example.Nameless|org.example.Nameless|" + home + "/org.example.Nameless.desktop",
        "opera|Zebra|" + home + "/opera.desktop",
    };
    EXPECT_EQ(describe(browsers), describe(expected));
}
