/*
 * Runs the built program as a separate process and compares its exit code, output and error text
 * with what the list commands promise. Every test builds its own desktop folders, writes
 * application entries and, where there are any, refreshes the desktop database before the run. The
 * output is tab-separated with one entry per line, so names containing tabs or line breaks are the
 * cases to watch.
 */
#include "support/RunProgram.h"
#include "support/XdgFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using Outcome = ProgramResult;

// The real program, with no display of any kind and the XDG variables of `xdg`.
Outcome pathwick(const XdgFixture &xdg, const QStringList &arguments)
{
    return runProgram(QStringLiteral(PATHWICK_EXE), arguments, xdg.environment(), QString(), 20000);
}

} // namespace

TEST(ListCommands, PrintOneLinePerEntryInListOrder)
{
    XdgFixture xdg;
    const QString home = xdg.dataHome() + QStringLiteral("/applications");
    // The doubled backslashes put the escapes \t and \n into the entry, where they stand for a tab
    // and a line break. Both must be printed as spaces, or they would split the line into extra
    // fields.
    xdg.writeEntry(home, "org.example.Tabbed.desktop",
                   XdgFixture::applicationEntry("Two\\tWords\\nLines",
                                                {"MimeType=x-scheme-handler/https;"}));
    // This entry declares no link handling and is listed as a browser because its id is known. The
    // editor below is neither a handler nor known, so only --list-apps shows it.
    xdg.writeEntry(home, "firefox.desktop", XdgFixture::applicationEntry("Firefox"));
    xdg.writeEntry(home, "editor.desktop", XdgFixture::applicationEntry("Editor"));
    // Needed after the entries are written, because handlers are looked up in the database this
    // builds.
    xdg.updateDesktopDatabase();

    struct Case {
        QStringList arguments;
        QStringList lines;
    };
    const Case cases[] = {
        {{"--list-browsers"},
         {"firefox\tFirefox\t" + home + "/firefox.desktop",
          "org.example.Tabbed\tTwo Words Lines\t" + home + "/org.example.Tabbed.desktop"}},
        {{"--list-apps"},
         {"editor\tEditor\t" + home + "/editor.desktop",
          "firefox\tFirefox\t" + home + "/firefox.desktop",
          "org.example.Tabbed\tTwo Words Lines\t" + home + "/org.example.Tabbed.desktop"}},
    };
    for (const Case &c : cases) {
        const Outcome run = pathwick(xdg, c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        // The exact text is compared, including the line break after the last entry.
        EXPECT_EQ(run.out.toStdString(), QString(c.lines.join(u'\n') + u'\n').toStdString());
        EXPECT_EQ(run.err.toStdString(), "");
    }
}

TEST(ListCommands, BrowsersListTheirProfilesAndTwoInstallsOfOneAreToldApart)
{
    XdgFixture xdg;
    const QString home = xdg.dataHome() + QStringLiteral("/applications");
    // Two entries with the same name but different ids; the second is printed as "Firefox
    // (Flatpak)" so that the user can tell them apart.
    xdg.writeEntry(home, "firefox.desktop", XdgFixture::applicationEntry("Firefox"));
    xdg.writeEntry(home, "org.mozilla.firefox.desktop", XdgFixture::applicationEntry("Firefox"));
    xdg.writeEntry(home, "chromium.desktop", XdgFixture::applicationEntry("Chromium"));
    xdg.updateDesktopDatabase();
    auto write = [&](const QString &relative, const QByteArray &contents) {
        const QString path = xdg.root() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    // The path serves as the profile's id and the name is only shown. This name holds a real tab,
    // which must come out as a space.
    write(".mozilla/firefox/profiles.ini",
          "[Profile0]\nName=Work\tand more\nIsRelative=1\nPath=x7k2.Work\n\n"
          "[Profile1]\nName=default-release\nIsRelative=1\nPath=ab12.default-release\n");
    // A Flatpak keeps its data under .var/app and its own id, so this profile must appear under
    // org.mozilla.firefox and not under firefox.
    write(".var/app/org.mozilla.firefox/.mozilla/firefox/profiles.ini", "[Profile0]\nName=Sandboxed\nIsRelative=1\nPath=s.Sandboxed\n");
    // Chromium keeps its profile names in this JSON file: the key Default is the id and "Person 1"
    // the name shown.
    write("config/chromium/Local State", R"({"profile":{"info_cache":{"Default":{"name":"Person 1"}}}})");

    const Outcome run = pathwick(xdg, {"--list-browsers"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Profile lines follow their browser and start with a tab, so their first field is empty and a
    // reader can tell them from browser lines.
    const QStringList lines{
        "chromium\tChromium\t" + home + "/chromium.desktop",
        "\tprofile\tDefault\tPerson 1",
        "firefox\tFirefox\t" + home + "/firefox.desktop",
        "\tprofile\tx7k2.Work\tWork and more",
        "\tprofile\tab12.default-release\tdefault-release",
        "org.mozilla.firefox\tFirefox (Flatpak)\t" + home + "/org.mozilla.firefox.desktop",
        "\tprofile\ts.Sandboxed\tSandboxed",
    };
    EXPECT_EQ(run.out.toStdString(), QString(lines.join(u'\n') + u'\n').toStdString());
}

TEST(ListCommands, AnEmptyListNamesTheFoldersAndOtherArgumentsAreRefused)
{
    XdgFixture xdg;
    const Outcome empty = pathwick(xdg, {"--list-browsers"});
    // Finding nothing is not a failure: the exit code is 0, and the hint goes to the error stream
    // so that the output stays empty for scripts.
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out.toStdString(), "");
    EXPECT_EQ(empty.err.toStdString(),
              QString("pathwick: no browsers found; looked in " + xdg.dataHome() + "/applications, "
                      + xdg.dataDir() + "/applications\n")
                  .toStdString());

    // The message names the last argument in both cases: the second of two list commands, or a
    // list command that follows a link.
    for (const QStringList &arguments : {QStringList{"--list-apps", "--list-browsers"},
                                         QStringList{"https://example.com/", "--list-apps"}}) {
        const Outcome refused = pathwick(xdg, arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out.toStdString(), "");
        EXPECT_TRUE(refused.err.startsWith("pathwick: " + arguments.last() + " cannot be combined with other arguments\n"))
            << refused.err.toStdString();
    }
}
