/*
 * Opens links through gio, xdg-open, the command line and direct bus calls, and checks which test
 * browser received them and in what form. The fixture sets up two browsers, with a rule for one
 * and the other as fallback, so the receiving browser shows how a link was routed. A browser
 * starts on its own time after a link is handed over, so the tests wait for its record with
 * waitForBrowser(). Records add up over a session, which is why a second link is awaited with a
 * count of 2.
 */
#include "support/DesktopSession.h"

#include <QDir>
#include <QFile>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");

// Links about "docs" go to Alpha, everything else to the fallback Beta.
class LinkFlow : public ::testing::Test {
protected:
    DesktopSession session;

    void SetUp() override
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
        session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha)}, kBeta);
    }

    void open(const QString &url, const QString &program = QStringLiteral("gio"))
    {
        // gio needs its subcommand before the link; another program, such as xdg-open, gets the
        // link alone.
        const QStringList args = program == QLatin1String("gio") ? QStringList{QStringLiteral("open"), url}
                                                                  : QStringList{url};
        const DesktopSession::Result result = session.run(program, args);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
};

} // namespace

TEST_F(LinkFlow, ColdStartThroughGioOpenReachesTheRightBrowser)
{
    // With no service running yet, the first link has to start it.
    ASSERT_EQ(session.servicePid(), 0);
    open(QStringLiteral("https://example.com/docs/start"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/start"});
    EXPECT_NE(session.servicePid(), 0);

    open(QStringLiteral("https://other.example/page"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"https://other.example/page"});
    // The second link must not have reached Alpha as well.
    EXPECT_EQ(session.xdg().received(kAlpha).size(), 1);
}

TEST_F(LinkFlow, ASafeLinksLinkReachesTheBrowserOfItsHostAsThePlainLink)
{
    // Replaces the settings from SetUp() before the first link starts the service.
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("github.com"), kAlpha)}, kBeta);
    // The url parameter loses one layer of escapes, so %3Ftab%3Dfiles%26w%3D1 becomes
    // ?tab=files&w=1, and the wrapper's other parameters disappear. The rule names the inner host,
    // so a link still wrapped would go to Beta.
    open(QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2Fzorvet%2F"
                        "pathwick%2Fpull%2F42%3Ftab%3Dfiles%26w%3D1&data=05%7C02%7Cme%40example.com%7C0b1c%7C0"
                        "&sdata=Zm9vYmFy%3D&reserved=0"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)),
              QStringList{"https://github.com/zorvet/pathwick/pull/42?tab=files&w=1"});
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}

TEST_F(LinkFlow, XdgOpenOnGnomeHandsLinksOver)
{
    // xdg-open chooses its way of opening links by the desktop named here.
    session.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    open(QStringLiteral("https://example.com/docs/xdg"), QStringLiteral("xdg-open"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/xdg"});
}

TEST_F(LinkFlow, LinkWithShellMetacharactersArrivesUnchanged)
{
    // Contains /docs/ and so belongs to Alpha. The capitals in the host and the existing escapes
    // have to survive along with the shell characters.
    const QString link = QStringLiteral("https://Example.COM/docs/$(touch%20pwned);rm%20-rf%20~&x='y'!*,+=%22q%22#Top");
    open(link);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{link});
    // Looks for the file that the embedded touch command would make if a shell ran the decoded
    // link.
    EXPECT_FALSE(QFile::exists(session.xdg().root() + QStringLiteral("/pwned")));
}

TEST_F(LinkFlow, CommandLineHandsOverLinksAndFilesAndNamesWhatIsNeither)
{
    const QString work = session.xdg().root() + QStringLiteral("/work");
    QDir().mkpath(work + QStringLiteral("/notes"));
    // One file is named by a relative path with a folder, the other begins with a dash and could
    // be taken for an option.
    for (const char *name : {"/notes/page.html", "/-rf.html"}) {
        QFile file(work + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A name that is not UTF-8 (Latin-1 "café"), which only a shell can hand over as it is.
    const DesktopSession::Result made = session.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$(printf 'caf\\351.html')\"")}, work);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    // The shell puts the argument after its script into $0, so exec replaces the shell with
    // Pathwick, and the exit code and error text are Pathwick's own. The "--" makes -rf.html a
    // name rather than an option.
    const DesktopSession::Result result = session.run(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" https://example.com/docs/cli example.com notes/page.html \"$(printf 'caf\\351.html')\" -- -rf.html"),
         session.pathwick()},
        work);
    EXPECT_NE(result.exitCode, 0);
    // example.com has no scheme and is no file in the work folder. It alone is refused; the other
    // four arguments are still delivered.
    EXPECT_EQ(result.err.trimmed(), QStringLiteral("pathwick: No such file or URL: example.com"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/cli"});
    QStringList files;
    // A file may reach the browser as a path or as a URL; paths are converted so that both compare
    // alike.
    for (const QString &file : firstArguments(session.waitForBrowser(kBeta, 3)))
        files << (file.startsWith(u'/') ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) : file);
    // The three files may arrive in any order.
    files.sort();
    const QString base = QUrl::fromLocalFile(work).toString(QUrl::FullyEncoded);
    // Octal 351 is the byte E9, which must arrive as that one byte; in UTF-8 the letter would be
    // %C3%A9.
    EXPECT_EQ(files, (QStringList{base + "/-rf.html", base + "/caf%E9.html", base + "/notes/page.html"}));
}

TEST_F(LinkFlow, CommandLineSaysWhenItCannotDeliver)
{
    // Points the command at a socket that does not exist, so it cannot reach a bus.
    session.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + session.xdg().root() + QStringLiteral("/no-such-bus"));
    const DesktopSession::Result result = session.run(session.pathwick(), {QStringLiteral("https://example.com/")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pathwick:"))) << result.err.toStdString();
}

TEST_F(LinkFlow, StaysOneRouterAndKeepsRoutingAfterBadCalls)
{
    open(QStringLiteral("https://example.com/docs/first"));
    session.waitForBrowser(kAlpha, 1);
    // Compared again at the end: the same process id shows that the service was neither replaced
    // nor restarted along the way.
    const qint64 pid = session.servicePid();
    ASSERT_NE(pid, 0);

    // A second service finds the first one running and ends with success.
    EXPECT_EQ(session.run(session.pathwick(), {QStringLiteral("--service")}).exitCode, 0);
    EXPECT_EQ(session.run(session.pathwick(), {}).exitCode, 0); // asks the running one for its settings
    const auto call = [&](const QStringList &args) {
        return session.run(QStringLiteral("gdbus"),
                           QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                       QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                       QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method")}
                               + args);
    };
    // A number where the method takes an array of strings makes the call fail.
    EXPECT_NE(call({QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("42"), QStringLiteral("{}")}).exitCode, 0);
    // Open accepts the call and drops entries that are not links, whereas OpenURLs below answers
    // with an error that names the entry.
    EXPECT_EQ(call({QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("['not a url', '']"),
                    QStringLiteral("{}")}).exitCode, 0);
    const DesktopSession::Result refused = call({QStringLiteral("com.zorvet.Pathwick.OpenURLs"), QStringLiteral("['nope']")});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Not an absolute URL: nope"))) << refused.err.toStdString();

    open(QStringLiteral("https://example.com/docs/second"));
    // Exactly the two good links arrived at Alpha, and the last check shows that no bad call fell
    // through to the fallback.
    EXPECT_EQ(session.waitForBrowser(kAlpha, 2).size(), 2);
    EXPECT_EQ(session.servicePid(), pid);
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}
