// Asking on demand in the running program, on a private bus with recording fake browsers: a rule
// that asks shows exactly its targets and a key picks one, a running target opens without asking,
// `pathwick --ask-next` makes exactly the next link ask, and an application with its own form of
// a link gets it in that form.
#include "support/DesktopSession.h"
#include "support/QtPrinters.h"
#include "support/StandInWindowManager.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kFirefox = QStringLiteral("firefox");
const QString kChromium = QStringLiteral("chromium");
const QString kOther = QStringLiteral("org.example.Other");

// A rule for meet.example that opens Firefox's work profile, or asks among that and a private
// Chromium window.
Rule askingRule(bool preferRunning = false)
{
    Rule rule = makeRule(Rule::MatchType::domain, QStringLiteral("meet.example"), kFirefox);
    rule.browserProfile = QStringLiteral("x7k2.Work");
    rule.askAmong = QList<RuleTarget>{{kChromium, {}, true}, {kFirefox, QStringLiteral("x7k2.Work")}};
    rule.preferRunning = preferRunning;
    return rule;
}

class AskFlow : public ::testing::Test {
protected:
    DesktopSession session;
    QString firefoxEntry, chromiumEntry;

    void SetUp() override
    {
        firefoxEntry = session.xdg().addBrowser(kFirefox, QStringLiteral("Firefox"));
        chromiumEntry = session.xdg().addBrowser(kChromium, QStringLiteral("Chromium"));
        session.xdg().addBrowser(kOther, QStringLiteral("Other"));
        session.xdg().updateDesktopDatabase();
        const QString mozilla = session.xdg().root() + QStringLiteral("/.mozilla/firefox");
        QDir().mkpath(mozilla + QStringLiteral("/x7k2.Work"));
        QFile ini(mozilla + QStringLiteral("/profiles.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Profile0]\nName=Work\nIsRelative=1\nPath=x7k2.Work\n");
    }

    QString workProfile() { return session.xdg().root() + QStringLiteral("/.mozilla/firefox/x7k2.Work"); }

    // Hands `link` over as the desktop does, with a startup id of the click's time.
    QString open(const QString &link, quint32 clickTime, int n)
    {
        const QString token = QStringLiteral("gio-open-%1_TIME%2").arg(n).arg(clickTime);
        const DesktopSession::Result open = session.run(
            QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("com.zorvet.Pathwick"),
             QStringLiteral("--object-path"), QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
             QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("['%1']").arg(link),
             QStringLiteral("{'desktop-startup-id': <'%1'>}").arg(token)});
        EXPECT_EQ(open.exitCode, 0) << open.err.toStdString();
        return token;
    }
    // Starts a process of the application `desktopFile` that runs until killed, and waits until
    // its records say so.
    std::unique_ptr<QProcess> runAsApplication(const QString &desktopFile)
    {
        std::unique_ptr<QProcess> process = session.start(QStringLiteral("sh"), asApplication(desktopFile, QStringLiteral("sleep 120")));
        const QString environ = QStringLiteral("/proc/%1/environ").arg(process->processId());
        EXPECT_TRUE(waitUntil([&] {
            QFile file(environ);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("GIO_LAUNCHED_DESKTOP_FILE=");
        }, 5000));
        return process;
    }
    void press(const QString &key)
    {
        ASSERT_EQ(session.run(QStringLiteral("xdotool"), {QStringLiteral("key"), key}).exitCode, 0);
    }
};

// On an X server with a window manager that grants focus and reports each request.
class AskFlowX11 : public AskFlow {
protected:
    XvfbServer xvfb;
    std::unique_ptr<StandInWindowManagerProcess> manager;

    void SetUp() override
    {
        AskFlow::SetUp();
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        QProcessEnvironment x11 = QProcessEnvironment::systemEnvironment();
        x11.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        manager = std::make_unique<StandInWindowManagerProcess>(QStringLiteral(PATHWICK_STANDIN_WM), x11);
        ASSERT_TRUE(manager->ready());
        session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        session.setEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    }

    // The chooser came to the front for the link with `token`.
    bool chooserShownFor(const QString &token)
    {
        const QRegularExpression grant(QStringLiteral("^granted \\d+ 1 \\d+ %1$").arg(QRegularExpression::escape(token)));
        return manager->waitForRequest([&](const QString &line) { return grant.match(line).hasMatch(); }, 10000);
    }
};

} // namespace

TEST_F(AskFlowX11, ARuleThatAsksShowsExactlyItsTargetsItsOwnFirstAndAKeyPicks)
{
    session.writeSettings({askingRule()}, kOther);
    const quint32 time = manager->startTime();

    // Every browser in order would put Firefox second; the rule's list puts private Chromium there.
    const QString first = open(QStringLiteral("https://meet.example/standup"), time, 1);
    ASSERT_TRUE(chooserShownFor(first)) << manager->requests().join('\n').toStdString() << session.busLog().toStdString();
    press(QStringLiteral("2"));
    EXPECT_EQ(session.waitForBrowser(kChromium, 1), (QList<QStringList>{{"--incognito", "https://meet.example/standup"}}))
        << session.busLog().toStdString();

    // Two targets: a third key does nothing, and Return opens the rule's own, first and selected.
    const QString second = open(QStringLiteral("https://meet.example/retro"), time, 2);
    ASSERT_TRUE(chooserShownFor(second)) << manager->requests().join('\n').toStdString();
    press(QStringLiteral("3"));
    press(QStringLiteral("Return"));
    EXPECT_EQ(session.waitForBrowser(kFirefox, 1),
              (QList<QStringList>{{"--profile", workProfile(), "https://meet.example/retro"}}))
        << session.busLog().toStdString();
    EXPECT_EQ(session.xdg().received(kChromium).size(), 1);
    EXPECT_TRUE(session.xdg().received(kOther).isEmpty());
}

TEST_F(AskFlowX11, PreferRunningOpensTheOneRunningTargetAndAsksWhenTwoAreRunning)
{
    session.writeSettings({askingRule(true)}, kOther);
    const quint32 time = manager->startTime();
    const std::unique_ptr<QProcess> chromium = runAsApplication(chromiumEntry);

    // Only Chromium runs: it gets the link as the rule names it, and nobody is asked.
    open(QStringLiteral("https://meet.example/one"), time, 1);
    EXPECT_EQ(session.waitForBrowser(kChromium, 1), (QList<QStringList>{{"--incognito", "https://meet.example/one"}}))
        << session.busLog().toStdString();

    // Firefox runs as well: asked again.
    const std::unique_ptr<QProcess> firefox = runAsApplication(firefoxEntry);
    const QString token = open(QStringLiteral("https://meet.example/two"), time, 2);
    ASSERT_TRUE(chooserShownFor(token)) << manager->requests().join('\n').toStdString() << session.busLog().toStdString();
    press(QStringLiteral("Return"));
    EXPECT_EQ(session.waitForBrowser(kFirefox, 1),
              (QList<QStringList>{{"--profile", workProfile(), "https://meet.example/two"}}));
    EXPECT_EQ(session.xdg().received(kChromium).size(), 1);
    chromium->kill();
    firefox->kill();
    chromium->waitForFinished();
    firefox->waitForFinished();
}

TEST_F(AskFlowX11, AskNextMakesExactlyTheNextLinkAsk)
{
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("ruled.example"), kOther)}, kOther);
    const quint32 time = manager->startTime();
    open(QStringLiteral("https://ruled.example/0"), time, 1);
    ASSERT_EQ(session.waitForBrowser(kOther, 1).size(), 1) << session.busLog().toStdString();

    const DesktopSession::Result asked = session.run(session.pathwick(), {QStringLiteral("--ask-next")});
    ASSERT_EQ(asked.exitCode, 0) << asked.err.toStdString();
    const QString token = open(QStringLiteral("https://ruled.example/1"), time, 2);
    ASSERT_TRUE(chooserShownFor(token)) << manager->requests().join('\n').toStdString() << session.busLog().toStdString();
    // Every browser, in the order of --list-browsers: Chromium first.
    press(QStringLiteral("1"));
    EXPECT_EQ(session.waitForBrowser(kChromium, 1), (QList<QStringList>{{"https://ruled.example/1"}}))
        << session.busLog().toStdString();

    // Only that one link asked: the next goes where its rule sends it.
    open(QStringLiteral("https://ruled.example/2"), time, 3);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kOther, 2)),
              (QStringList{"https://ruled.example/0", "https://ruled.example/2"}));
}

TEST_F(AskFlow, WithoutADisplayTheRulesOwnTargetOpensAndAskNextSaysItCannotAsk)
{
    session.writeSettings({askingRule()}, kOther);
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://meet.example/x")}).exitCode, 0);
    EXPECT_EQ(session.waitForBrowser(kFirefox, 1), (QList<QStringList>{{"--profile", workProfile(), "https://meet.example/x"}}))
        << session.busLog().toStdString();

    const DesktopSession::Result asked = session.run(session.pathwick(), {QStringLiteral("--ask-next")});
    EXPECT_EQ(asked.exitCode, 1);
    EXPECT_TRUE(asked.err.contains(QStringLiteral("without a display"))) << asked.err.toStdString();
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://meet.example/y")}).exitCode, 0);
    EXPECT_EQ(session.waitForBrowser(kFirefox, 2).size(), 2);
}

TEST_F(AskFlow, AZoomLinkReachesTheApplicationThatOpensZoomLinksInItsOwnForm)
{
    // The recording program of a fake browser, in an entry that declares only Zoom's scheme.
    session.xdg().addBrowser(QStringLiteral("us.zoom.Zoom"), QStringLiteral("Zoom"));
    session.xdg().writeEntry(session.xdg().dataHome() + QStringLiteral("/applications"), QStringLiteral("us.zoom.Zoom.desktop"),
                             QStringLiteral("[Desktop Entry]\nType=Application\nName=Zoom\nExec=%1 %u\n"
                                            "MimeType=x-scheme-handler/zoommtg;x-scheme-handler/zoomus;\n")
                                 .arg(session.xdg().root() + QStringLiteral("/bin/us.zoom.Zoom")));
    session.xdg().updateDesktopDatabase();
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("zoom.us/"), QStringLiteral("us.zoom.Zoom"))},
                          kOther);
    // One after the other: two launches at once may record in either order.
    const QString zoom = QStringLiteral("us.zoom.Zoom");
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://us02web.zoom.us/j/85012345678?pwd=bXlQ&uname=Ann")}).exitCode, 0);
    EXPECT_EQ(firstArguments(session.waitForBrowser(zoom, 1)),
              QStringList{"zoommtg://us02web.zoom.us/join?action=join&confno=85012345678&pwd=bXlQ"})
        << session.busLog().toStdString();
    // Not a meeting: the link itself.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://zoom.us/pricing")}).exitCode, 0);
    EXPECT_EQ(firstArguments(session.waitForBrowser(zoom, 2)).value(1), "https://zoom.us/pricing");
    EXPECT_TRUE(session.xdg().received(kOther).isEmpty());
}
