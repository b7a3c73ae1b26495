/*
 * Drives link delivery from outside: gio, xdg-open, gdbus or one of the Pathwick commands runs as
 * a process in a DesktopSession, and the test then reads which of two registered browsers received
 * the link. The fixture sets up browsers and settings before any link is opened, so a test that
 * needs other rules or another environment changes them before its first link. The lists of
 * received links grow through a test, so waits name the total expected so far. Checks that a
 * browser got nothing follow a wait or a finished command, not the mere start of one.
 */
#include "support/DesktopSession.h"
#include "support/LinkCommands.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");

// Links about "docs" go to Alpha, everything else to the fallback Beta.
class LinkFlow : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one begins with a session
    // object of its own.
    DesktopSession session;

    void SetUp() override
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
        session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha)}, kBeta);
    }

    void open(const QString &url, const QString &program = QStringLiteral("gio"))
    {
        // gio needs its subcommand before the link; any other program gets the link as its sole
        // argument.
        const QStringList args = program == QLatin1String("gio") ? QStringList{QStringLiteral("open"), url}
                                                                  : QStringList{url};
        const DesktopSession::Result result = session.run(program, args);
        // A failed ASSERT returns from this helper only. The failure is recorded, but the calling
        // test goes on to its next line.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
};

// What `pathwick URL…` does, run as pathwick itself and as the desktop entry's sender.
class LinkFlowCommandLine : public LinkFlow, public ::testing::WithParamInterface<LinkCommand> {
protected:
    // GetParam() has a value only while a TEST_P body runs, so plain TEST_F tests cannot use this.
    QString command() const { return session.program(GetParam()); }
};

} // namespace

PATHWICK_WITH_EACH_LINK_COMMAND(LinkFlowCommandLine);

TEST_F(LinkFlow, ColdStartThroughGioOpenReachesTheRightBrowser)
{
    // With no service running yet, the link below also has to get one started.
    ASSERT_EQ(session.servicePid(), 0);
    open(QStringLiteral("https://example.com/docs/start"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/start"});
    EXPECT_NE(session.servicePid(), 0);

    open(QStringLiteral("https://other.example/page"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"https://other.example/page"});
    // Still one: the second link went to Beta and not to Alpha as well.
    EXPECT_EQ(session.xdg().received(kAlpha).size(), 1);
}

TEST_F(LinkFlow, ASafeLinksLinkReachesTheBrowserOfItsHostAsThePlainLink)
{
    // Replaces the rule from SetUp. The wrapping link's own host is under outlook.com, so a match
    // made before unwrapping would send it to Beta.
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("github.com"), kAlpha)}, kBeta);
    // The target is percent-encoded inside the url parameter. Its %26 decodes to the & of
    // "tab=files&w=1", while the bare & before "data" ends the parameter, so splitting has to come
    // before decoding or w=1 would be lost.
    open(QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2Fzorvet%2F"
                        "pathwick%2Fpull%2F42%3Ftab%3Dfiles%26w%3D1&data=05%7C02%7Cme%40example.com%7C0b1c%7C0"
                        "&sdata=Zm9vYmFy%3D&reserved=0"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)),
              QStringList{"https://github.com/zorvet/pathwick/pull/42?tab=files&w=1"});
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}

TEST_F(LinkFlow, XdgOpenOnGnomeHandsLinksOver)
{
    // xdg-open chooses how to open a link by the desktop named here, so this has to be set before
    // it runs.
    session.setEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("GNOME"));
    open(QStringLiteral("https://example.com/docs/xdg"), QStringLiteral("xdg-open"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/xdg"});
}

// A desktop xdg-open does not know runs the entry's own command with the link. Started by a
// program that quits at once, while no Pathwick runs yet, the link still arrives: the command
// waits until the link is delivered, whoever started it.
TEST_F(LinkFlow, ALinkHandedOnByAProgramThatQuitsAtOnceReachesAPathwickThatWasNotRunning)
{
    // xdg-open hands links to the desktop entry only where there is a display.
    session.setEnvironment(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-none"));
    const struct {
        const char *what;
        QString program;
        QString link;
    } cases[] = {
        {"xdg-open", QStringLiteral("xdg-open"), QStringLiteral("https://example.com/docs/generic")},
        {"the entry's command", session.sender(), QStringLiteral("https://example.com/docs/entry")},
    };
    int opened = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the second case would meet the service that the first one started.
        ASSERT_TRUE(session.stopService());
        ASSERT_EQ(session.servicePid(), 0);
        // After -c and the script, sh takes the next argument as $0 and the one after as $1, so
        // program and link need no quoting of their own. The & puts the program in the background
        // and the shell exits at once; the redirection keeps the child from holding the shell's
        // output open.
        const DesktopSession::Result quit = session.run(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" >/dev/null 2>&1 & exit 0"), c.program, c.link});
        // This is the shell's exit code and tells nothing about the delivery.
        ASSERT_EQ(quit.exitCode, 0) << quit.err.toStdString();
        // Alpha's list keeps the earlier link, so the first case waits for one run and the second
        // for two. That is also why the link is looked for anywhere in the list.
        const QList<QStringList> runs = session.waitForBrowser(kAlpha, ++opened);
        ASSERT_EQ(runs.size(), opened) << session.busLog().toStdString();
        EXPECT_TRUE(firstArguments(runs).contains(c.link)) << firstArguments(runs).join(u' ').toStdString();
    }
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}

TEST_F(LinkFlow, LinkWithShellMetacharactersArrivesUnchanged)
{
    // The comparison is with this exact string, so lowercasing Example.COM or decoding %22 on the
    // way would fail too.
    const QString link = QStringLiteral("https://Example.COM/docs/$(touch%20pwned);rm%20-rf%20~&x='y'!*,+=%22q%22#Top");
    open(link);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{link});
    EXPECT_FALSE(QFile::exists(session.xdg().root() + QStringLiteral("/pwned")));
}

TEST_P(LinkFlowCommandLine, HandsOverLinksAndFilesAndNamesWhatIsNeither)
{
    const QString work = session.xdg().root() + QStringLiteral("/work");
    QDir().mkpath(work + QStringLiteral("/notes"));
    // The second name looks like an option, which is why the command line below puts it after
    // "--".
    for (const char *name : {"/notes/page.html", "/-rf.html"}) {
        QFile file(work + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A name that is not UTF-8 (Latin-1 "café"), which only a shell can hand over as it is.
    const DesktopSession::Result made = session.run(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("touch \"$(printf 'caf\\351.html')\"")}, work);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    // The shell makes the non-UTF-8 name from the octal escape, and exec then replaces the shell,
    // so the exit code is the command's own. The relative names resolve against the working
    // directory passed last.
    const DesktopSession::Result result = session.run(
        QStringLiteral("sh"),
        {QStringLiteral("-c"), QStringLiteral("exec \"$0\" https://example.com/docs/cli example.com notes/page.html \"$(printf 'caf\\351.html')\" -- -rf.html"),
         command()},
        work);
    // One bad argument makes the whole call fail, yet the link and the three files are still
    // delivered.
    EXPECT_NE(result.exitCode, 0);
    EXPECT_EQ(result.err.trimmed(), QStringLiteral("pathwick: No such file or URL: example.com"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/cli"});
    QStringList files;
    // A browser may be given a plain path or a file URL; both are brought to one encoded form
    // before comparing.
    for (const QString &file : firstArguments(session.waitForBrowser(kBeta, 3)))
        files << (file.startsWith(u'/') ? QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded) : file);
    // The files may arrive in any order. Sorted, "-" comes before "c" and "c" before "n".
    files.sort();
    const QString base = QUrl::fromLocalFile(work).toString(QUrl::FullyEncoded);
    // Octal 351 is the byte E9, so the name must show as %E9; read as text and written as UTF-8 it
    // would be %C3%A9.
    EXPECT_EQ(files, (QStringList{base + "/-rf.html", base + "/caf%E9.html", base + "/notes/page.html"}));
}

TEST_P(LinkFlowCommandLine, SaysWhenItCannotDeliver)
{
    // Nothing listens at this path, so the command finds no bus to hand the link to.
    session.setEnvironment(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + session.xdg().root() + QStringLiteral("/no-such-bus"));
    const DesktopSession::Result result = session.run(command(), {QStringLiteral("https://example.com/")});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.err.contains(QStringLiteral("pathwick:"))) << result.err.toStdString();
}

// Both commands say alike, in the user's language, why the links were not handed over: the
// translation that comes with Pathwick, a user's own, and the pseudo-language.
TEST_F(LinkFlow, BothCommandsSayInTheUsersLanguageWhyTheLinksWereNotHandedOver)
{
    const QString own = session.xdg().dataHome() + QStringLiteral("/pathwick/translations");
    ASSERT_TRUE(QDir().mkpath(own));
    // German text under the French name: if French output comes out German, the user's own file
    // was read.
    ASSERT_TRUE(QFile::copy(session.prefix() + QStringLiteral("/share/pathwick/translations/pathwick_de.qm"),
                            own + QStringLiteral("/pathwick_fr.qm")));
    const std::unique_ptr<QProcess> standIn =
        session.start(QStringLiteral(PATHWICK_REFUSING_SERVICE), {QStringLiteral("the stand-in takes no links")});
    ASSERT_TRUE(waitUntil([&] { return session.servicePid() == standIn->processId(); }, 10000)) << session.busLog().toStdString();

    const QString german = QStringLiteral("pathwick: die Links ließen sich Pathwick nicht übergeben: the stand-in takes no links");
    const struct {
        const char *language;
        QString said; // empty: the pseudo-language, whatever both say
    } cases[] = {
        {"en", QStringLiteral("pathwick: could not hand the links to Pathwick: the stand-in takes no links")},
        {"de_AT", german},
        {"fr", german}, // the user's own file, here a copy of the German one
        {"en_XA", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        session.setEnvironment(QStringLiteral("LANGUAGE"), QString::fromLatin1(c.language));
        QStringList said;
        // The order matters below: said[0] is what pathwick wrote and said[1] what the sender
        // wrote.
        for (const LinkCommand command : {LinkCommand::pathwick, LinkCommand::sender}) {
            const DesktopSession::Result result = session.run(session.program(command), {QStringLiteral("https://example.com/docs/x")});
            EXPECT_EQ(result.exitCode, 1) << result.err.toStdString();
            said << result.err;
        }
        EXPECT_EQ(said[1], said[0]);
        if (c.said.isEmpty()) {
            EXPECT_TRUE(said[0].startsWith(QStringLiteral("pathwick: [çöüļđ ñöţ ĥáñđ ţĥé ļîñķš ţö Ƥáţĥŵîçķ: the stand-in takes no links ~")))
                << said[0].toStdString();
        } else {
            EXPECT_EQ(said[0].trimmed(), c.said);
        }
    }
    // The link contains "/docs/", so a delivery despite the refusal would have shown up at Alpha.
    EXPECT_TRUE(session.xdg().received(kAlpha).isEmpty());
}

TEST_F(LinkFlow, StaysOneRouterAndKeepsRoutingAfterBadCalls)
{
    open(QStringLiteral("https://example.com/docs/first"));
    session.waitForBrowser(kAlpha, 1);
    const qint64 pid = session.servicePid();
    ASSERT_NE(pid, 0);

    // A second service start ends with success instead of staying; the process id compared at the
    // end shows that the first one kept its place.
    EXPECT_EQ(session.run(session.pathwick(), {QStringLiteral("--service")}).exitCode, 0);
    EXPECT_EQ(session.run(session.pathwick(), {}).exitCode, 0); // asks the running one for its settings
    // The arguments follow --method, so the first is the method's name and the rest are its
    // parameters in GVariant text form.
    const auto call = [&](const QStringList &args) {
        return session.run(QStringLiteral("gdbus"),
                           QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                       QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                       QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method")}
                               + args);
    };
    // 42 is not the list of strings that Open takes, so the call itself fails. Strings that are no
    // links have the right type, and Open accepts them without an error.
    EXPECT_NE(call({QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("42"), QStringLiteral("{}")}).exitCode, 0);
    EXPECT_EQ(call({QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("['not a url', '']"),
                    QStringLiteral("{}")}).exitCode, 0);
    // Unlike Open, this method answers a bad link with an error that names it.
    const DesktopSession::Result refused = call({QStringLiteral("com.zorvet.Pathwick.OpenURLs"), QStringLiteral("['nope']")});
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("Not an absolute URL: nope"))) << refused.err.toStdString();

    open(QStringLiteral("https://example.com/docs/second"));
    EXPECT_EQ(session.waitForBrowser(kAlpha, 2).size(), 2);
    EXPECT_EQ(session.servicePid(), pid);
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}
