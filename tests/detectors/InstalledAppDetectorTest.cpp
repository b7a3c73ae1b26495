/*
 * Checks which desktop entries the application scan lists, and with what id, name, path, schemes,
 * browser flag and icon. Entries are laid out in the fixture's XDG folders and the environment is
 * exported before the workspace is built, because the detector finds its folders through that
 * workspace. Scanned applications are compared as text with fields joined by '|', so one list
 * comparison covers content and order together. The last test also hands the scan's result back to
 * the detector, which then picks link targets from it.
 */
#include "detectors/InstalledAppDetector.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/FreshProcess.h"
#include "support/GermanLocale.h"
#include "support/RecordText.h"
#include "support/XdgFixture.h"

#include <gtest/gtest.h>

// Runs in a process of its own (GIO reads the XDG variables once), in German.
TEST(InstalledAppDetectorGio, WalksTheFoldersInPrecedenceOrderTwoLevelsDeep)
{
    if (rerunInFreshProcess())
        return;
    XdgFixture xdg;
    const QString home = xdg.dataHome() + QStringLiteral("/applications");
    const QString system = xdg.dataDir() + QStringLiteral("/applications");
    // Outside the fixture's own data folders: it is searched only because XDG_DATA_DIRS names it
    // below.
    const QString later = xdg.root() + QStringLiteral("/opt/share/applications");
    auto write = [&](const QString &folder, const QString &path, const QString &name,
                     const QStringList &extra = {}) {
        xdg.writeEntry(folder, path, XdgFixture::applicationEntry(name, extra));
    };

    write(home, "editor.desktop", "Editor");
    write(system, "editor.desktop", "System Editor");          // the same id further down
    write(home, "files.desktop", "Files", {"Name[de]=Dateien"});
    write(home, "vendor/chat.desktop", "Chat");                 // id vendor-chat
    // Loses to vendor/chat.desktop in the home folder: the subfolder joined with a dash gives the
    // same id, and the earlier folder wins.
    write(system, "vendor-chat.desktop", "Other Chat");
    write(home, "vendor/deep/too-deep.desktop", "Too Deep");
    write(system, "sub/app.desktop", "Sub App");
    // A hidden entry is not listed but still takes its id, so neither copy of masked further down
    // appears.
    xdg.writeEntry(home, "masked.desktop", "[Desktop Entry]\nHidden=true\n");
    write(system, "masked.desktop", "Masked");
    write(later, "masked.desktop", "Masked Again");
    write(home, ".secret.desktop", "Secret");
    write(home, ".private/inside.desktop", "Inside A Dot Folder");
    // The suffix matches in any case, and with an empty name the entry is listed as "Tool".
    write(home, "Tool.DESKTOP", QString());                     // named by its file
    write(home, "folder.desktop/inner.desktop", "Inside An Entry");
    // Like the hidden entry, this one keeps its id, so "Quiet Copy" must not appear in its place.
    write(home, "quiet.desktop", "Quiet", {"NoDisplay=true"});
    write(system, "quiet.desktop", "Quiet Copy");
    // Left out because XDG_CURRENT_DESKTOP is set to GNOME below.
    write(home, "kde-only.desktop", "KDE Only", {"OnlyShowIn=KDE;"});
    xdg.writeEntry(home, "broken.desktop",
                   "[Desktop Entry]\nType=Application\nName=Broken\nExec=/nonexistent/x\n");
    write(system, "broken.desktop", "Repaired");                // a refused entry takes no id
    write(home, "com.zorvet.Pathwick.desktop", "Pathwick");
    write(later, "late.desktop", "Late");
    xdg.exportEnvironment();
    // Set after exportEnvironment so that this list is the one in force. Its order puts the system
    // folder ahead of the later one.
    qputenv("XDG_DATA_DIRS", (xdg.dataDir() + u':' + xdg.root() + QStringLiteral("/opt/share")).toUtf8());
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    useGermanLocale();

    LinuxWorkspace workspace;
    // Which copy of an id wins rests on this order, so the test stops here if it differs.
    ASSERT_EQ(workspace.applicationFolders(), (QStringList{home, system, later}));

    // Sorted by the displayed name, whatever the folder or id: files comes before editor because
    // its German name is "Dateien", while "Files" would follow "Editor".
    const QStringList expected{
        "vendor-chat|Chat|" + home + "/vendor/chat.desktop",
        "files|Dateien|" + home + "/files.desktop",
        "editor|Editor|" + home + "/editor.desktop",
        "late|Late|" + later + "/late.desktop",
        "broken|Repaired|" + system + "/broken.desktop",
        "sub-app|Sub App|" + system + "/sub/app.desktop",
        "Tool|Tool|" + home + "/Tool.DESKTOP",
    };
    EXPECT_EQ(describe(InstalledAppDetector(workspace).scan()), describe(expected));
}

TEST(InstalledAppDetectorGio, MissingFoldersGiveAnEmptyList)
{
    if (rerunInFreshProcess())
        return;
    XdgFixture xdg;
    xdg.exportEnvironment();
    qputenv("XDG_DATA_HOME", (xdg.root() + QStringLiteral("/nowhere")).toUtf8());
    qputenv("XDG_DATA_DIRS", (xdg.root() + QStringLiteral("/nowhere-either")).toUtf8());
    LinuxWorkspace workspace;
    EXPECT_TRUE(InstalledAppDetector(workspace).scan().isEmpty());
}

// Runs in a process of its own (GIO reads the XDG variables once).
TEST(InstalledAppDetectorGio, EachApplicationCarriesTheSchemesItOpensAndWhetherItIsABrowser)
{
    XdgFixture xdg;
    const QString home = xdg.dataHome() + QStringLiteral("/applications");
    const auto write = [&](const char *id, const QStringList &extra) {
        xdg.writeEntry(home, QLatin1String(id) + QStringLiteral(".desktop"), XdgFixture::applicationEntry(QLatin1String(id), extra));
    };
    // Gives "zoommtg,zoomus": schemes are lowercased, the repeated one counts once and
    // application/x-zoom adds none.
    write("zoom", {"MimeType=x-scheme-handler/zoommtg;X-Scheme-Handler/ZoomUS;application/x-zoom;x-scheme-handler/zoommtg;",
                   "Categories=Network;Application;", "Icon=Zoom"});
    write("browser", {"MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;", "Categories=Network;WebBrowser;",
                      "Icon=/opt/browser/icon.png"});
    write("notes", {"MimeType=text/plain;"});
    // The handler with nothing after the slash adds no scheme, and taking https alone does not
    // make this a browser.
    write("reader", {"MimeType=x-scheme-handler/https;x-scheme-handler/;", "Categories=Office;"});
    xdg.exportEnvironment();
    LinuxWorkspace workspace;
    InstalledAppDetector detector(workspace);
    QStringList seen;
    for (const AppInfo &app : detector.scan())
        seen << app.id + u'|' + app.urlSchemes.join(u',') + (app.webBrowser ? QStringLiteral("|browser") : QString())
                    + u'|' + app.icon;
    EXPECT_EQ(seen, (QStringList{"browser|http,https|browser|/opt/browser/icon.png", "notes||", "reader|https|",
                                 "zoom|zoommtg,zoomus|Zoom"}));

    // What a link can be opened in besides a browser: what takes web links or a known form.
    detector.setApps(detector.scan());
    // Asks the detector afresh on each call, so the second comparison sees the schemes set in
    // between.
    const auto targets = [&] {
        QStringList ids;
        for (const AppInfo &app : detector.linkTargets())
            ids << app.id;
        return ids;
    };
    // The reader qualifies through https. The browser is left out although it takes web links, and
    // zoom has no target scheme yet.
    EXPECT_EQ(targets(), (QStringList{"reader"}));
    // Takes effect without another setApps: zoommtg lets zoom in, while spotify matches no
    // application and adds nothing.
    detector.setTargetSchemes({QStringLiteral("spotify"), QStringLiteral("zoommtg")});
    EXPECT_EQ(targets(), (QStringList{"reader", "zoom"}));
}
