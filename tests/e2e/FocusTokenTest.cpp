// The focus token of the click that opened a link travels with that link to the browser, and
// with no other link; Pathwick's own token never does.
#include "support/DesktopSession.h"
#include "support/LinkCommands.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kBrowser = QStringLiteral("org.example.Focus");

// Hands links over in various ways and reads back, for each link, which token variables the test
// browser was started with.
class FocusToken : public ::testing::Test {
protected:
    DesktopSession session;

    void SetUp() override
    {
        // Each start leaves a file of three lines: the link, then the two variables. The "-"
        // default prints <unset> for a missing variable, while one set to nothing gives an empty
        // line.
        session.xdg().addBrowser(kBrowser, QStringLiteral("Focus"), {},
                                 QStringLiteral("printf '%s\\n%s\\n%s\\n' \"$1\" \"${XDG_ACTIVATION_TOKEN-<unset>}\" "
                                                "\"${DESKTOP_STARTUP_ID-<unset>}\" > \"$f.tokens\""));
        // With no rules stored, the fallback browser receives the links of both tests.
        session.writeSettings({}, kBrowser);
    }

    // For each link the browser got: the two variables it saw, "<unset>" for one it did not.
    QMap<QString, QStringList> tokens(int count)
    {
        // Keyed by link, because the browsers run as separate processes and their files may appear
        // in any order.
        QMap<QString, QStringList> seen;
        // The outcome of the wait is not checked. After ten seconds the map is returned as it
        // stands, and a link that never arrived then fails its comparison with an empty list.
        waitUntil([&] {
            seen.clear();
            const QDir records(session.xdg().recordPath(kBrowser));
            for (const QString &name : records.entryList({QStringLiteral("*.tokens")}, QDir::Files)) {
                QFile file(records.filePath(name));
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
                // A finished file splits into four parts, the last one empty; a file not yet
                // written gives one and is read again on the next try.
                if (lines.size() >= 3)
                    seen.insert(lines[0], lines.mid(1, 2));
            }
            return seen.size() >= count;
        }, 10000);
        return seen;
    }

    // Builds the array in GVariant text form, so links a and b become ['a','b']; a link must not
    // contain a single quote. The platform data is passed as written, which lets a test send a
    // value of the wrong type.
    void callOpen(const QStringList &links, const QString &platformData)
    {
        QStringList quoted;
        for (const QString &link : links)
            quoted << u'\'' + link + u'\'';
        const DesktopSession::Result result = session.run(
            QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                      QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                      QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
                                      QStringLiteral("org.freedesktop.Application.Open"), u'[' + quoted.join(u',') + u']', platformData});
        // A failed assertion leaves this helper, not the test that called it.
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
};

// Differs from the empty list that a missing link gives and from two variables that are set but
// empty.
const QStringList kNone{QStringLiteral("<unset>"), QStringLiteral("<unset>")};

class FocusTokenCommandLine : public FocusToken, public ::testing::WithParamInterface<LinkCommand> {};

} // namespace

PATHWICK_WITH_EACH_LINK_COMMAND(FocusTokenCommandLine);

TEST_F(FocusToken, AnOpenCallsTokenGoesToItsFirstLinkAndPathwicksOwnToNone)
{
    // As when the session bus was told of a token at login, or Pathwick was started with one.
    session.setActivationEnvironment(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("pathwick-own"));
    session.setActivationEnvironment(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("pathwick-own"));
    callOpen({QStringLiteral("https://example.com/1"), QStringLiteral("https://example.com/2")},
             QStringLiteral("{'activation-token': <'wayland-token'>}"));
    callOpen({QStringLiteral("https://example.com/3")}, QStringLiteral("{'desktop-startup-id': <'x11-startup-id'>}"));
    // A number where a string belongs: the call still succeeds, and the link opens without a
    // token.
    callOpen({QStringLiteral("https://example.com/4")}, QStringLiteral("{'activation-token': <42>}"));
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/5")}).exitCode, 0);

    const QMap<QString, QStringList> seen = tokens(5);
    // One token fills both variables, whichever key it came under; the second link of the same
    // call gets neither.
    EXPECT_EQ(seen.value("https://example.com/1"), (QStringList{"wayland-token", "wayland-token"}));
    EXPECT_EQ(seen.value("https://example.com/2"), kNone);
    EXPECT_EQ(seen.value("https://example.com/3"), (QStringList{"x11-startup-id", "x11-startup-id"}));
    EXPECT_EQ(seen.value("https://example.com/4"), kNone);
    EXPECT_EQ(seen.value("https://example.com/5"), kNone);
}

TEST_P(FocusTokenCommandLine, HandsOnTheTokenItWasStartedWith)
{
    const QString command = session.program(GetParam());
    session.setEnvironment(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("from-the-launcher"));
    ASSERT_EQ(session.run(command, {QStringLiteral("https://example.com/wayland")}).exitCode, 0);
    session.setEnvironment(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString());
    session.setEnvironment(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("x11-startup-id"));
    ASSERT_EQ(session.run(command, {QStringLiteral("https://example.com/x11")}).exitCode, 0);

    const QMap<QString, QStringList> seen = tokens(2);
    EXPECT_EQ(seen.value("https://example.com/wayland"), (QStringList{"from-the-launcher", "from-the-launcher"}));
    EXPECT_EQ(seen.value("https://example.com/x11"), (QStringList{"x11-startup-id", "x11-startup-id"}));
}

// A link clicked in a program whose launch context makes startup ids (a GTK program's does) goes
// through GLib, which asks the context only for an application whose desktop entry says
// StartupNotify=true: the id reaches the browser, started from its entry or by the bus, and the
// next link without one gets none.
TEST_F(FocusToken, TheStartupIDOfAGLibLaunchContextReachesTheBrowser)
{
    session.xdg().addBusBrowser(QStringLiteral("org.example.Bus"), QStringLiteral("Bus"),
                                QStringLiteral(PATHWICK_BUS_BROWSER));
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("bus.example"),
                                    QStringLiteral("org.example.Bus"))},
                          kBrowser);
    // Started first: a link sent to a Pathwick that is not running is held by the bus only while
    // its sender stays.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/0")}).exitCode, 0);
    ASSERT_EQ(tokens(1).size(), 1);
    const auto click = [&](const QString &id, const QString &link) {
        const DesktopSession::Result launched = session.run(QStringLiteral(PATHWICK_LAUNCH_WITH_CONTEXT), {id, link});
        EXPECT_EQ(launched.exitCode, 0) << launched.err.toStdString();
        EXPECT_EQ(launched.out, QStringLiteral("asked\n")) << "GLib did not ask the launch context for a startup id";
    };
    click(QStringLiteral("click-1_TIME1234"), QStringLiteral("https://example.com/1"));
    click(QStringLiteral("click-2_TIME5678"), QStringLiteral("https://bus.example/2"));
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/3")}).exitCode, 0);

    const QMap<QString, QStringList> seen = tokens(3);
    EXPECT_EQ(seen.value("https://example.com/1"), (QStringList{"click-1_TIME1234", "click-1_TIME1234"}));
    EXPECT_EQ(seen.value("https://example.com/3"), kNone);
    const QList<QStringList> overBus = session.waitForBrowser(QStringLiteral("org.example.Bus"), 1);
    ASSERT_EQ(overBus.size(), 1);
    EXPECT_TRUE(overBus.first().contains(QStringLiteral("desktop-startup-id=click-2_TIME5678")))
        << overBus.first().join(u' ').toStdString();
}

// On X11 the launcher that made the startup id shows a busy cursor until the sequence ends:
// Pathwick ends it when it has handed the link on, since the browser's window may never map
// with that id (a browser that is running already, or one the bus starts).
TEST_F(FocusToken, OnX11TheStartupSequenceEndsWhenTheLinkIsHandedOn)
{
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    QProcess listener;
    listener.setProcessEnvironment(session.environment());
    listener.start(QStringLiteral(PATHWICK_STARTUP_LISTENER), {});
    ASSERT_TRUE(listener.waitForReadyRead(10000));
    ASSERT_EQ(listener.readLine().trimmed(), "ready");
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/0")}).exitCode, 0);
    ASSERT_EQ(tokens(1).size(), 1);

    ASSERT_EQ(session.run(QStringLiteral(PATHWICK_LAUNCH_WITH_CONTEXT),
                          {QStringLiteral("click-9_TIME42"), QStringLiteral("https://example.com/9")}).exitCode, 0);
    EXPECT_EQ(tokens(2).value("https://example.com/9"), (QStringList{"click-9_TIME42", "click-9_TIME42"}));
    QStringList heard;
    EXPECT_TRUE(waitUntil([&] {
        while (listener.canReadLine())
            heard << QString::fromUtf8(listener.readLine()).trimmed();
        listener.waitForReadyRead(100);
        return heard.contains(QStringLiteral("remove: ID=\"click-9_TIME42\""));
    }, 10000)) << heard.join(u'\n').toStdString() << session.busLog().toStdString();
    listener.closeWriteChannel();
    listener.waitForFinished(5000);
}
