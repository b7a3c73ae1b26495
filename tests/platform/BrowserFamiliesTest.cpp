/*
 * Tests how browser profiles are found on disk, turned into launch arguments and watched for
 * changes. The tests fill a temporary home folder with profiles.ini or Local State files, and
 * installOf picks the folder for a bundle ID within it. profilesOf then lists what is there, and
 * launchArguments checks a requested profile against the same files. The words it gives are put
 * into an Exec line by ExecLine and compared after expansion. The watch tests hand ProfileWatch
 * the profiles already shown, change the files, and count its signals while QSignalSpy::wait runs
 * the event loop.
 */
#include "platform/linux/BrowserFamilies.h"
#include "platform/linux/ExecLine.h"
#include "platform/linux/ProfileWatch.h"
#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include "ExecWords.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using namespace BrowserFamilies;

namespace {

// The groups are out of numerical order, one has no Path and two aren't profiles. kFirefoxFound
// expects the first three in file order, keyed by Path, and nothing for the others.
const char kFirefoxProfiles[] = R"([Profile1]
Name=Work
IsRelative=1
Path=x7k2.Work

[Profile0]
Name=default-esr
IsRelative=1
Path=ab12.default-esr
Default=1

[Profile2]
Name=Elsewhere
IsRelative=0
Path=/srv/profiles/elsewhere

[Profile3]
Name=No path

[General]
StartWithLastProfile=1
Version=2

[InstallA1B2C3]
Default=ab12.default-esr
Locked=1
)";

// Covers the special entries: Profile 1 has no name and is shown under its key, ../outside would
// lead out of the browser's folder and is dropped, and the unordered keys must come back as
// Default, 1, 2, 10, by number and not as text.
const char kLocalState[] = R"({"browser":{"enabled_labs_experiments":[]},
 "profile":{"info_cache":{"Profile 10":{"name":"Client"},"Default":{"name":"Person 1"},
   "Profile 2":{"name":"Work"},"Profile 1":{"avatar_icon":"x"},"../outside":{"name":"Not a profile"}},
   "last_used":"Profile 2"}})";

// A home folder to fill with the browsers' own files.
class HomeTree {
public:
    // The second and third folders are the same .config here. A test that needs Chrome's to differ
    // changes chromeConfigHome in a copy.
    Homes homes() const
    {
        return {m_dir.path(), m_dir.path() + QStringLiteral("/.config"), m_dir.path() + QStringLiteral("/.config")};
    }
    QString path(const QString &relative) const { return m_dir.path() + u'/' + relative; }
    // Makes the parent folders, then truncates and writes the file in place, so an existing file
    // stays the same file; WatchedHome::replace() swaps in another one instead. A failed ASSERT
    // here leaves only this helper, not the test that called it.
    void write(const QString &relative, const QByteArray &contents) const
    {
        const QString file = path(relative);
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(contents);
    }

private:
    QTemporaryDir m_dir;
};

// "key|name|folder", with the home folder as "~".
QStringList describe(const QList<Profile> &profiles, const HomeTree &home)
{
    QStringList lines;
    for (const Profile &each : profiles) {
        QString folder = each.folder;
        // The home path ends in a slash here, so HOME/.config/chromium/Default becomes
        // ~/.config/chromium/Default. Folders outside the home, such as /srv/profiles/elsewhere,
        // stay as they are.
        folder.replace(home.path(QString()), QStringLiteral("~/"));
        lines << each.profile.key + u'|' + each.profile.name + u'|' + folder;
    }
    return lines;
}

// An unknown bundle ID fails the test and still gives an empty list, so a test that expects no
// profiles can't pass merely because the browser wasn't recognised.
QList<Profile> profilesFor(const QString &bundleID, const HomeTree &home)
{
    const std::optional<Install> install = installOf(bundleID, home.homes());
    EXPECT_TRUE(install) << bundleID.toStdString();
    return install ? profilesOf(*install) : QList<Profile>();
}

// Expected lines in the form describe() gives. FOLDER is filled in by at(), since the same
// profiles are expected under a different folder for each packaging; the absolute /srv path has no
// such part.
const QStringList kFirefoxFound{"x7k2.Work|Work|FOLDER/x7k2.Work", "ab12.default-esr|default-esr|FOLDER/ab12.default-esr",
                                "/srv/profiles/elsewhere|Elsewhere|/srv/profiles/elsewhere"};
const QStringList kChromiumFound{"Default|Person 1|FOLDER/Default", "Profile 1|Profile 1|FOLDER/Profile 1",
                                 "Profile 2|Work|FOLDER/Profile 2", "Profile 10|Client|FOLDER/Profile 10"};

QStringList at(const QStringList &found, const QString &folder)
{
    QStringList lines = found;
    lines.replaceInStrings(QStringLiteral("FOLDER"), folder);
    return lines;
}

} // namespace

TEST(BrowserProfiles, EachInstallReadsItsOwnFolder)
{
    struct Case {
        const char *bundleID;
        const char *folder; // under the home folder
        Packaging packaging;
    };
    const Case cases[] = {
        {"firefox", ".mozilla/firefox", Packaging::native},
        {"firefox-esr", ".mozilla/firefox", Packaging::native},
        {"org.mozilla.firefox", ".var/app/org.mozilla.firefox/.mozilla/firefox", Packaging::flatpak},
        {"firefox_firefox", "snap/firefox/common/.mozilla/firefox", Packaging::snap},
        {"io.gitlab.librewolf-community", ".var/app/io.gitlab.librewolf-community/.librewolf", Packaging::flatpak},
        {"chromium", ".config/chromium", Packaging::native},
        {"org.chromium.Chromium", ".var/app/org.chromium.Chromium/config/chromium", Packaging::flatpak},
        {"chromium_chromium", "snap/chromium/common/chromium", Packaging::snap},
        {"google-chrome", ".config/google-chrome", Packaging::native},
        {"com.brave.Browser", ".var/app/com.brave.Browser/config/BraveSoftware/Brave-Browser", Packaging::flatpak},
        {"microsoft-edge", ".config/microsoft-edge", Packaging::native},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundleID);
        // A new home for each case: firefox and firefox-esr share .mozilla/firefox, and the file
        // of one would break the check for an empty folder in the next.
        HomeTree home;
        const std::optional<Install> install = installOf(c.bundleID, home.homes());
        ASSERT_TRUE(install);
        EXPECT_EQ(install->packaging, c.packaging);
        const bool firefox = install->family == Family::firefox;
        // An install is recognised by its ID before the browser has written anything. The same
        // Install is used again after the write and must then give the profiles, so the result
        // can't be fixed when installOf() runs.
        EXPECT_TRUE(profilesOf(*install).isEmpty()) << "nothing written yet";
        home.write(QString::fromUtf8(c.folder) + (firefox ? "/profiles.ini" : "/Local State"),
                   firefox ? kFirefoxProfiles : kLocalState);
        EXPECT_EQ(describe(profilesOf(*install), home),
                  at(firefox ? kFirefoxFound : kChromiumFound, "~/" + QString::fromUtf8(c.folder)));
    }
    EXPECT_FALSE(installOf(QStringLiteral("org.gnome.Epiphany"), Homes()));
    EXPECT_FALSE(installOf(QStringLiteral("Firefox"), Homes())) << "ids are exact";
}

TEST(BrowserProfiles, FirefoxTakesItsLegacyFolderOverTheXdgOneAndChromeItsOwnConfigHome)
{
    HomeTree home;
    home.write(QStringLiteral(".config/mozilla/firefox/profiles.ini"), "[Profile0]\nName=New\nIsRelative=1\nPath=n.New\n");
    EXPECT_EQ(describe(profilesFor(QStringLiteral("firefox"), home), home),
              (QStringList{"n.New|New|~/.config/mozilla/firefox/n.New"}));
    // The two folders aren't merged: once .mozilla/firefox has a profiles.ini, the profile under
    // .config/mozilla is no longer listed.
    home.write(QStringLiteral(".mozilla/firefox/profiles.ini"), "[Profile0]\nName=Old\nIsRelative=1\nPath=o.Old\n");
    EXPECT_EQ(describe(profilesFor(QStringLiteral("firefox"), home), home),
              (QStringList{"o.Old|Old|~/.mozilla/firefox/o.Old"}));

    home.write(QStringLiteral(".var/app/org.mozilla.firefox/config/mozilla/firefox/profiles.ini"),
               "[Profile0]\nName=Flat\nIsRelative=1\nPath=f.Flat\n");
    EXPECT_EQ(describe(profilesFor(QStringLiteral("org.mozilla.firefox"), home), home),
              (QStringList{"f.Flat|Flat|~/.var/app/org.mozilla.firefox/config/mozilla/firefox/f.Flat"}));

    Homes chromeHome = home.homes();
    chromeHome.chromeConfigHome = home.path(QStringLiteral("chrome-config"));
    home.write(QStringLiteral("chrome-config/google-chrome/Local State"), kLocalState);
    // Four of the five entries in kLocalState count, as ../outside is dropped. The unchanged homes
    // have nothing in .config/google-chrome, so the same browser gives none there.
    EXPECT_EQ(profilesOf(*installOf(QStringLiteral("google-chrome"), chromeHome)).size(), 4);
    EXPECT_TRUE(profilesFor(QStringLiteral("google-chrome"), home).isEmpty());
}

TEST(BrowserProfiles, UnreadableAndHalfWrittenFilesGiveNoProfiles)
{
    const QByteArray localState(kLocalState);
    const QByteArray profiles(kFirefoxProfiles);
    struct Case {
        const char *what;
        const char *bundleID;
        QByteArray contents; // empty: a folder where the file should be
    };
    // A damaged file is rejected as a whole. Cutting 5 characters into [Profile2] leaves the line
    // [Prof after two complete profiles, and even those two must not be listed.
    const Case cases[] = {
        {"Local State cut short", "chromium", localState.left(localState.size() / 2)},
        {"Local State of another shape", "chromium", R"({"profile":{"info_cache":["Default"]}})"},
        {"Local State not an object", "chromium", "[1, 2]"},
        {"Local State unreadable", "chromium", {}},
        {"profiles.ini cut inside a group name", "firefox", profiles.left(profiles.indexOf("[Profile2]") + 5)},
        {"profiles.ini not a key file", "firefox", "Name=Work\nPath=x\n"},
        {"profiles.ini unreadable", "firefox", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HomeTree home;
        const bool firefox = QByteArray(c.bundleID) == "firefox";
        const QString file = firefox ? QStringLiteral(".mozilla/firefox/profiles.ini") : QStringLiteral(".config/chromium/Local State");
        // A folder with the file's name can't be read as a file, whatever rights the test runs
        // with.
        if (c.contents.isEmpty())
            QDir().mkpath(home.path(file));
        else
            home.write(file, c.contents);
        EXPECT_TRUE(profilesFor(QString::fromUtf8(c.bundleID), home).isEmpty());
    }
}

TEST(BrowserProfiles, HostileProfileFilesAreRefusedWithOneWarningEach)
{
    for (const HostileFiles::Kind kind : HostileFiles::kAll) {
        for (const auto &[bundleID, file, bound] :
             {std::tuple{"firefox", ".mozilla/firefox/profiles.ini", qint64(1) << 20},
              std::tuple{"chromium", ".config/chromium/Local State", qint64(16) << 20}}) {
            SCOPED_TRACE(std::string(HostileFiles::name(kind)) + " as " + file);
            HomeTree home;
            const QString path = home.path(QString::fromUtf8(file));
            HostileFiles::place(kind, path, bound);
            const LogCapture log;
            EXPECT_TRUE(profilesFor(QString::fromUtf8(bundleID), home).isEmpty());
            // Launching with a profile reads the same file: the link goes to the default profile.
            const Arguments arguments = launchArguments(QString::fromUtf8(bundleID), QStringLiteral("Work"), false, home.homes());
            EXPECT_TRUE(arguments.arguments.isEmpty()) << arguments.arguments.join(u' ').toStdString();
            const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.launcher"));
            // Two calls read the file, profilesFor() and launchArguments(), and each logs one
            // warning when the kind is refused; the other kinds must stay silent.
            EXPECT_EQ(warnings.size(), HostileFiles::refused(kind) ? 2 : 0) << warnings.join(u'\n').toStdString();
            for (const QString &warning : warnings)
                EXPECT_TRUE(warning.contains(path)) << warning.toStdString();
        }
    }
}

// A key goes on the command line as it is: one with a NUL or another control character would be
// cut there, or be refused by GLib with the link, so it is no profile and the link opens in the
// default one.
TEST(BrowserProfiles, KeysWithControlCharactersAreNoProfiles)
{
    // In the raw string these are JSON escapes, so the control characters appear only once the
    // parser has decoded them. Letters outside ASCII, as in Ünïcode 4, aren't control characters
    // and are kept.
    HomeTree home;
    home.write(QStringLiteral(".config/chromium/Local State"),
               R"({"profile":{"info_cache":{"\u0000nul":{"name":"Nul"},"tab\there":{"name":"Tab"},
                   "del\u007f":{"name":"Del"},"line\nbreak":{"name":"Line"},"c1\u0085":{"name":"C1"},
                   "Profile 3":{"name":"Kept"},"Ünïcode 4":{"name":"Also kept"}}}})");
    EXPECT_EQ(describe(profilesFor(QStringLiteral("chromium"), home), home),
              (QStringList{"Profile 3|Kept|~/.config/chromium/Profile 3", "Ünïcode 4|Also kept|~/.config/chromium/Ünïcode 4"}));
    // The file holds a backslash and a t, which a key file reads as an escaped tab.
    home.write(QStringLiteral(".mozilla/firefox/profiles.ini"),
               "[Profile0]\nName=Tab\nIsRelative=1\nPath=a\\tb\n\n[Profile1]\nName=Kept\nIsRelative=1\nPath=k.Kept\n");
    EXPECT_EQ(describe(profilesFor(QStringLiteral("firefox"), home), home),
              (QStringList{"k.Kept|Kept|~/.mozilla/firefox/k.Kept"}));

    // QStringLiteral takes its length from the literal and so keeps the leading NUL. Converting a
    // plain C string would stop there and give an empty key, which asks for no profile and brings
    // no warning.
    const Arguments nul = launchArguments(QStringLiteral("chromium"), QStringLiteral(u"\0nul"), false, home.homes());
    EXPECT_TRUE(nul.arguments.isEmpty()) << nul.arguments.join(u' ').toStdString();
    EXPECT_EQ(nul.warnings.size(), 1);
}

// The folder follows --profile on Firefox's command line, so it must never read as an option:
// always absolute, and under the root unless profiles.ini gives an absolute path of its own.
TEST(BrowserProfiles, FirefoxProfileFoldersAreAbsoluteAndStayUnderTheirRoot)
{
    struct Case {
        const char *isRelative; // nullptr: no IsRelative key
        const char *path;
        const char *folder;     // under ~/.mozilla/firefox unless absolute; nullptr: no profile
    };
    // ROOT stands for the folder of profiles.ini. With IsRelative=0 a leading slash makes a path
    // absolute; with IsRelative=1 the path is still put under the root. What counts is the path
    // with its dots resolved: a/../b.Work becomes ROOT/b.Work, while sub/../../outside leads out
    // of the root and a single dot names the root itself, and both of these give no profile.
    const Case cases[] = {
        {"0", "-P", "ROOT/-P"},
        {"0", "--gpu-launcher=/bin/sh", "ROOT/--gpu-launcher=/bin/sh"},
        {nullptr, "-P", "ROOT/-P"},
        {"1", "-P", "ROOT/-P"},
        {"0", "/srv/profiles/p", "/srv/profiles/p"},
        {"0", "/srv/profiles/../p", "/srv/p"},
        {"1", "/leading-slash", "ROOT/leading-slash"},
        {"1", "a/../b.Work", "ROOT/b.Work"},
        {"1", "../../etc", nullptr},
        {"1", "..", nullptr},
        {"1", ".", nullptr},
        {"0", "sub/../../outside", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.isRelative ? c.isRelative : "-") + " " + c.path);
        HomeTree home;
        QByteArray ini = QByteArray("[Profile0]\nName=P\nPath=") + c.path + '\n';
        if (c.isRelative)
            ini += QByteArray("IsRelative=") + c.isRelative + '\n';
        home.write(QStringLiteral(".mozilla/firefox/profiles.ini"), ini);
        const QString root = home.path(QStringLiteral(".mozilla/firefox"));
        const QList<Profile> profiles = profilesFor(QStringLiteral("firefox"), home);
        // The key is Path exactly as written, before cleaning: a/../b.Work is asked for by that
        // name and gives --profile with ROOT/b.Work.
        const Arguments arguments = launchArguments(QStringLiteral("firefox"), QString::fromUtf8(c.path), false, home.homes());
        // Listing and launching must agree: a folder that isn't listed can't be reached by naming
        // its key either.
        if (!c.folder) {
            EXPECT_TRUE(profiles.isEmpty()) << describe(profiles, home).join(u',').toStdString();
            EXPECT_TRUE(arguments.arguments.isEmpty()) << arguments.arguments.join(u' ').toStdString();
            continue;
        }
        const QString folder = QString::fromUtf8(c.folder).replace(QStringLiteral("ROOT"), QDir::cleanPath(root));
        ASSERT_EQ(profiles.size(), 1);
        EXPECT_EQ(profiles.first().folder, folder);
        EXPECT_EQ(arguments.arguments, (QStringList{QStringLiteral("--profile"), folder}));
    }
}

TEST(ProfileLaunch, ArgumentsOfEachFamilyGoIntoEachPackagingsCommand)
{
    HomeTree home;
    home.write(QStringLiteral(".mozilla/firefox/profiles.ini"), kFirefoxProfiles);
    home.write(QStringLiteral(".var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini"), kFirefoxProfiles);
    home.write(QStringLiteral("snap/firefox/common/.mozilla/firefox/profiles.ini"), kFirefoxProfiles);
    home.write(QStringLiteral(".config/chromium/Local State"), kLocalState);
    home.write(QStringLiteral(".var/app/org.chromium.Chromium/config/chromium/Local State"), kLocalState);
    home.write(QStringLiteral("snap/chromium/common/chromium/Local State"), kLocalState);
    home.write(QStringLiteral(".config/microsoft-edge/Local State"), kLocalState);
    const QString h = home.path(QString()).chopped(1);

    struct Case {
        const char *bundleID;
        const char *exec; // as the package writes it
        const char *profile;
        bool privateWindow;
        QStringList words;
    };
    // The added words follow the program in a native or snap command and the application ID in a
    // Flatpak one. There they must stand before @@u, because Flatpak treats what lies between @@u
    // and @@ as files or links to forward. The profile comes before the private-window option,
    // whose name differs by browser: --private-window, --incognito or --inprivate.
    const QList<Case> cases{
        {"firefox-esr", "/usr/lib/firefox-esr/firefox-esr %u", "x7k2.Work", false,
         {"/usr/lib/firefox-esr/firefox-esr", "--profile", h + "/.mozilla/firefox/x7k2.Work", "LINK"}},
        {"firefox-esr", "/usr/lib/firefox-esr/firefox-esr %u", "/srv/profiles/elsewhere", true,
         {"/usr/lib/firefox-esr/firefox-esr", "--profile", "/srv/profiles/elsewhere", "--private-window", "LINK"}},
        {"firefox-esr", "/usr/lib/firefox-esr/firefox-esr %u", "", true,
         {"/usr/lib/firefox-esr/firefox-esr", "--private-window", "LINK"}},
        {"org.mozilla.firefox",
         "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=firefox --file-forwarding org.mozilla.firefox @@u %u @@",
         "x7k2.Work", true,
         {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=firefox", "--file-forwarding",
          "org.mozilla.firefox", "--profile", h + "/.var/app/org.mozilla.firefox/.mozilla/firefox/x7k2.Work",
          "--private-window", "@@u", "LINK", "@@"}},
        {"firefox_firefox", "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop /snap/bin/firefox %u",
         "x7k2.Work", false,
         {"env", "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/firefox_firefox.desktop", "/snap/bin/firefox",
          "--profile", h + "/snap/firefox/common/.mozilla/firefox/x7k2.Work", "LINK"}},
        {"chromium", "/usr/bin/chromium %U", "Profile 2", true,
         {"/usr/bin/chromium", "--profile-directory=Profile 2", "--incognito", "LINK"}},
        {"org.chromium.Chromium",
         "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=/app/bin/chromium --file-forwarding org.chromium.Chromium @@u %U @@",
         "Default", false,
         {"/usr/bin/flatpak", "run", "--branch=stable", "--arch=x86_64", "--command=/app/bin/chromium", "--file-forwarding",
          "org.chromium.Chromium", "--profile-directory=Default", "@@u", "LINK", "@@"}},
        {"chromium_chromium", "env BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/chromium_chromium.desktop /snap/bin/chromium %U",
         "Profile 10", false,
         {"env", "BAMF_DESKTOP_FILE_HINT=/var/lib/snapd/desktop/applications/chromium_chromium.desktop", "/snap/bin/chromium",
          "--profile-directory=Profile 10", "LINK"}},
        {"microsoft-edge", "/usr/bin/microsoft-edge-stable %U", "Profile 1", true,
         {"/usr/bin/microsoft-edge-stable", "--profile-directory=Profile 1", "--inprivate", "LINK"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bundleID) + " " + c.profile);
        const Arguments arguments = launchArguments(c.bundleID, c.profile, c.privateWindow, home.homes());
        EXPECT_EQ(arguments.warnings, QStringList());
        // Comparing words and not the line shows that quoting works: --profile-directory=Profile 2
        // has a space and must still arrive as one word.
        EXPECT_EQ(wordsAfterExpansion(ExecLine::withArguments(c.exec, arguments.arguments)), c.words);
    }
}

TEST(ProfileLaunch, WhatCannotBeDoneIsLeftOutWithOneWarningEach)
{
    HomeTree home;
    home.write(QStringLiteral(".mozilla/firefox/profiles.ini"), kFirefoxProfiles);
    home.write(QStringLiteral(".config/chromium/Local State"), kLocalState);
    struct Case {
        const char *bundleID;
        const char *profile;
        bool privateWindow;
        QStringList arguments;
        QStringList warnings;
    };
    // The profile and the private window are dealt with separately: gone.Old is dropped but
    // --private-window stays. ../outside is refused although Local State has that key, just as the
    // list of profiles leaves it out. An empty profile asks for none, so the last case gives
    // neither arguments nor a warning.
    const Case cases[] = {
        {"firefox", "gone.Old", true, {"--private-window"},
         {"Profile \"gone.Old\" of firefox no longer exists; the link opens in its default profile"}},
        {"firefox", "Work", false, {}, // a name is not a key
         {"Profile \"Work\" of firefox no longer exists; the link opens in its default profile"}},
        {"chromium", "Profile 3", false, {},
         {"Profile \"Profile 3\" of chromium no longer exists; the link opens in its default profile"}},
        {"chromium", "../outside", false, {},
         {"Profile \"../outside\" of chromium no longer exists; the link opens in its default profile"}},
        {"org.gnome.Epiphany", "", true, {},
         {"org.gnome.Epiphany has no private window that Pathwick knows of; the link opens in a normal window"}},
        {"org.gnome.Epiphany", "Work", false, {},
         {"org.gnome.Epiphany has no profiles that Pathwick knows of; profile \"Work\" is not used and the link "
          "opens in its default profile"}},
        {"org.gnome.Epiphany", "", false, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bundleID) + " " + c.profile);
        const Arguments arguments = launchArguments(c.bundleID, c.profile, c.privateWindow, home.homes());
        EXPECT_EQ(arguments.arguments, c.arguments);
        EXPECT_EQ(arguments.warnings, c.warnings);
    }
}

namespace {

// A watch over `known` in a home that holds `files` (relative path, contents) before it starts,
// its signals counted. The quiet period is long enough that the writes of one step, made in the
// same instant, are one burst even on a loaded machine.
struct WatchedHome {
    // The comma expression writes the files after home exists and before watch is built, so they
    // are there from the start and not a change. watch() is called in the body, when both signal
    // spies are connected, so no signal is missed.
    explicit WatchedHome(ProfileWatch::Known known, std::initializer_list<std::pair<QString, QByteArray>> files = {},
                         std::chrono::milliseconds quiet = std::chrono::milliseconds(200))
        : watch((prepare(files), home.homes()), quiet)
    {
        watch.watch(std::move(known));
    }
    void prepare(std::initializer_list<std::pair<QString, QByteArray>> files)
    {
        for (const auto &[relative, contents] : files)
            home.write(relative, contents);
    }
    // Waits for the next reading and tells whether it found other profiles.
    bool readingChanged()
    {
        // wait() runs the event loop in which the signals arrive, so the earlier count is taken
        // first. For the comparison to hold, changed must be emitted before readingDone.
        const int before = changed.count();
        EXPECT_TRUE(done.wait(5000)) << "no reading";
        return changed.count() > before;
    }
    // Writes `file` anew beside the home and renames it over the old one, as Chromium does: one
    // event in the watched folder.
    void replace(const QString &relative, const QByteArray &contents) const
    {
        const QString written = elsewhere.filePath(QStringLiteral("new"));
        QFile out(written);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        // Closing writes out what QFile still buffers; a rename before that could put an
        // incomplete file in place.
        out.close();
        // The system call replaces an existing file, which QFile::rename() refuses to do.
        ASSERT_EQ(::rename(QFile::encodeName(written).constData(), QFile::encodeName(home.path(relative)).constData()), 0);
    }

    // The order of these members matters, as they are built from top to bottom. elsewhere lies
    // inside the home and exists before the watch starts, so making it is no event, and being on
    // the same file system lets rename() move a file out of it. The spies need watch to exist.
    HomeTree home;
    QTemporaryDir elsewhere{home.path(QStringLiteral("elsewhere-XXXXXX"))};
    ProfileWatch watch;
    QSignalSpy changed{&watch, &ProfileWatch::changed};
    QSignalSpy done{&watch, &ProfileWatch::readingDone};
};

const QList<BrowserProfile> kChromiumShown{{"Default", "Person 1"}, {"Profile 1", "Profile 1"}, {"Profile 2", "Work"},
                                           {"Profile 10", "Client"}};

} // namespace

// A browser run for the first time makes its folders and its file while Pathwick runs.
TEST(ProfileWatch, AFirstProfileInFoldersThatDidNotExistIsTold)
{
    for (const auto &[bundleID, file, contents] :
         {std::tuple{"firefox", ".mozilla/firefox/profiles.ini", "[Profile0]\nName=Work\nIsRelative=1\nPath=w.Work\n"},
          std::tuple{"chromium", ".config/chromium/Local State", R"({"profile":{"info_cache":{"Default":{"name":"Me"}}}})"}}) {
        SCOPED_TRACE(bundleID);
        WatchedHome watched({{QString::fromUtf8(bundleID), {}}, {QStringLiteral("epiphany"), {}}}, {},
                            std::chrono::milliseconds(20));
        // None of the browser's folders exist yet, so the watch starts at the nearest one that
        // does, the home itself.
        EXPECT_EQ(watched.watch.watchedPaths(), QStringList{QDir::cleanPath(watched.home.path(QString()))});
        watched.home.write(QString::fromUtf8(file), contents);
        // The folders may come first: each reading watches deeper, until the file is there.
        while (watched.changed.isEmpty())
            ASSERT_TRUE(watched.done.wait(5000)) << "never told";
        // Readings that find the folders but not yet the file tell nothing, so the whole series
        // ends in one signal.
        EXPECT_EQ(watched.changed.count(), 1);
        // The file itself is watched as well, because writing to it in place needn't change
        // anything in its folder.
        EXPECT_TRUE(watched.watch.watchedPaths().contains(watched.home.path(QString::fromUtf8(file))));
    }
}

// Chromium writes its file for much else than profiles; only a change of profiles is told, once,
// and not again until the list shows it.
TEST(ProfileWatch, OnlyChangesOfTheProfilesThemselvesAreTold)
{
    const QString file = QStringLiteral(".config/chromium/Local State");
    QByteArray withNewProfile =
        QByteArray(kLocalState).replace(R"("Profile 2":{"name":"Work"})", R"("Profile 2":{"name":"Work"},"Profile 3":{"name":"New"})");
    WatchedHome watched({{QStringLiteral("chromium"), kChromiumShown}}, {{file, kLocalState}});
    watched.replace(file, QByteArray(kLocalState).replace("\"last_used\":\"Profile 2\"", "\"last_used\":\"Default\""));
    EXPECT_FALSE(watched.readingChanged()) << "another field";
    watched.replace(file, withNewProfile);
    EXPECT_TRUE(watched.readingChanged()) << "a profile made";
    // replace() changes withNewProfile itself. The extra field makes a new file with the same
    // profiles, which still differ from the ones shown by Profile 3, a difference already told.
    watched.replace(file, withNewProfile.replace("\"last_used\"", "\"seen\":1,\"last_used\""));
    EXPECT_FALSE(watched.readingChanged()) << "the same difference again";
    // The list is read again and shows it; a profile removed in place is told.
    QList<BrowserProfile> shown = kChromiumShown;
    shown.insert(3, {"Profile 3", "New"});
    // Giving the watch a new list makes it compare with that from now on. The original file lacks
    // Profile 3, which was no difference to the first list but is one to this.
    watched.watch.watch({{QStringLiteral("chromium"), shown}});
    watched.home.write(file, kLocalState);
    EXPECT_TRUE(watched.readingChanged()) << "a profile removed in place";
    EXPECT_EQ(watched.changed.count(), 2);
}

TEST(ProfileWatch, ABurstOfWritesIsReadOnce)
{
    const QString file = QStringLiteral(".mozilla/firefox/profiles.ini");
    // The file exists already and holds no profile, so what the loop writes is the first
    // difference from the empty list.
    WatchedHome watched({{QStringLiteral("firefox"), {}}}, {{file, "[General]\nVersion=2\n"}}, std::chrono::seconds(1));
    // This makes 40 writes, half in place and half by rename. The loop doesn't return to the event
    // loop, so their notifications wait until readingChanged() runs it, and the one-second quiet
    // period then joins them into one reading.
    for (int i = 0; i < 20; ++i) {
        watched.home.write(file, QByteArray("[Profile0]\nName=P\nIsRelative=1\nPath=p.") + QByteArray::number(i) + '\n');
        watched.replace(file, QByteArray("[Profile0]\nName=R\nIsRelative=1\nPath=r.") + QByteArray::number(i) + '\n');
    }
    EXPECT_TRUE(watched.readingChanged());
    EXPECT_EQ(watched.done.count(), 1);
}

// A FIFO or a device in the file's place is refused by the reader: no profiles, no hang.
TEST(ProfileWatch, HostileFilesAreReadAsNoProfiles)
{
    for (const HostileFiles::Kind kind : {HostileFiles::Kind::fifo, HostileFiles::Kind::linkToZero}) {
        SCOPED_TRACE(HostileFiles::name(kind));
        const QString file = QStringLiteral(".config/chromium/Local State");
        WatchedHome watched({{QStringLiteral("chromium"), kChromiumShown}}, {{file, kLocalState}});
        const LogCapture log;
        QFile::remove(watched.home.path(file));
        HostileFiles::place(kind, watched.home.path(file), qint64(16) << 20);
        // The removal and the new file may be read separately. A missing file means no profiles
        // just as a refused one does, so either reading may tell the change, and a second one must
        // not tell it again.
        while (watched.changed.isEmpty())
            ASSERT_TRUE(watched.done.wait(5000)) << "no reading";
        EXPECT_EQ(watched.changed.count(), 1) << "the profiles shown are gone";
    }
}
