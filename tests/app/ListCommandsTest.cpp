#include "support/XdgFixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode;
    QString out;
    QString err;
};

// The real program, with no display of any kind and the XDG variables of `xdg`.
Outcome pathwick(const XdgFixture &xdg, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert("XDG_DATA_HOME", xdg.dataHome());
    env.insert("XDG_DATA_DIRS", xdg.dataDir());
    env.insert("XDG_CONFIG_HOME", xdg.configHome());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(PATHWICK_EXE), arguments);
    if (!process.waitForFinished(20000))
        return {-1, {}, QStringLiteral("did not finish")};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace

TEST(ListCommands, PrintOneLinePerEntryInListOrder)
{
    XdgFixture xdg;
    const QString home = xdg.dataHome() + QStringLiteral("/applications");
    xdg.writeEntry(home, "org.example.Tabbed.desktop",
                   XdgFixture::applicationEntry("Two\\tWords\\nLines",
                                                {"MimeType=x-scheme-handler/https;"}));
    xdg.writeEntry(home, "firefox.desktop", XdgFixture::applicationEntry("Firefox"));
    xdg.writeEntry(home, "editor.desktop", XdgFixture::applicationEntry("Editor"));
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
        EXPECT_EQ(run.out.toStdString(), QString(c.lines.join(u'\n') + u'\n').toStdString());
        EXPECT_EQ(run.err.toStdString(), "");
    }
}

TEST(ListCommands, AnEmptyListNamesTheFoldersAndOtherArgumentsAreRefused)
{
    XdgFixture xdg;
    const Outcome empty = pathwick(xdg, {"--list-browsers"});
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out.toStdString(), "");
    EXPECT_EQ(empty.err.toStdString(),
              QString("pathwick: no browsers found; looked in " + xdg.dataHome() + "/applications, "
                      + xdg.dataDir() + "/applications\n")
                  .toStdString());

    for (const QStringList &arguments : {QStringList{"--list-apps", "--list-browsers"},
                                         QStringList{"https://example.com/", "--list-apps"}}) {
        const Outcome refused = pathwick(xdg, arguments);
        EXPECT_EQ(refused.exitCode, 2);
        EXPECT_EQ(refused.out.toStdString(), "");
        EXPECT_TRUE(refused.err.startsWith("pathwick: " + arguments.last() + " cannot be combined with other arguments\n"))
            << refused.err.toStdString();
    }
}
