// Pathwick in a KDE Plasma session on Wayland: the real KWin, virtual and headless, on a private
// session bus whose services get the session's WAYLAND_DISPLAY, with no X server anywhere.
#include "e2e/CompositorSession.h"
#include "support/HeadlessKWin.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QProcess>

#include <linux/input-event-codes.h>

#include <gtest/gtest.h>

namespace {

const QString kFocusScript = QStringLiteral("pathwick-focus");

class KdeSession : public CompositorSessionTest {
protected:
    HeadlessKWin kwin;

    void SetUp() override
    {
        session.openToCompositorUser();
        QString error;
        bool cannotRun = false;
        if (!kwin.start(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), &error, &cannotRun)) {
            if (cannotRun)
                GTEST_SKIP() << "no KWin for this test: " << error.toStdString();
            FAIL() << error.toStdString();
        }
        joinSession(kwin);
    }

    // The caption of KWin's active window, as a script of KWin's own sees it.
    QString activeCaption()
    {
        QString error;
        const QStringList said = kwin.runScript(
            QStringLiteral("var w = workspace.activeWindow !== undefined ? workspace.activeWindow : workspace.activeClient;"
                           "say(w ? w.caption : '');"),
            &error);
        return said.value(0);
    }

    bool activate(const QString &caption)
    {
        QString error;
        kwin.runScript(QStringLiteral("workspace.clientList().forEach(function (c) {"
                                      "  if (c.caption === '%1') workspace.activeClient = c; });")
                           .arg(caption),
                       &error);
        return waitUntil([&] { return activeCaption() == caption; }, 5000);
    }

    bool hasWindow(const QString &caption)
    {
        QString error;
        return kwin.runScript(QStringLiteral("workspace.clientList().forEach(function (c) { say(c.caption); });"), &error)
            .contains(caption);
    }

    bool scriptLoaded()
    {
        return kwin.scripting(QStringLiteral("isScriptLoaded"), {kFocusScript}).out.contains(QLatin1String("true"));
    }
};

} // namespace

// With an application's window active, a link from a plain process (gio open) is routed by the
// rule limited to that application: KWin tells Pathwick through its script. Reports from anyone
// else are ignored, and the script goes when Pathwick does.
TEST_F(KdeSession, TheActiveWindowsApplicationIsTheSourceAndOnlyKWinIsBelieved)
{
    writeSourceRules();

    open(QStringLiteral("https://example.com/0"));
    ASSERT_EQ(session.waitForBrowser(fallback, 1).size(), 1) << session.busLog().toStdString();
    ASSERT_TRUE(waitUntil([&] { return scriptLoaded(); }, 10000)) << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QLatin1String("the window in front from KWin"))) << session.busLog().toStdString();

    QProcess chatWindow;
    showChat(chatWindow);
    ASSERT_TRUE(waitUntil([&] { return activeCaption() == QLatin1String("Chat"); }, 5000)) << kwin.log().toStdString();
    open(QStringLiteral("https://example.com/1"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 1)), QStringList{"https://example.com/1"})
        << session.busLog().toStdString();

    QProcess mailWindow;
    showMail(mailWindow);
    ASSERT_TRUE(waitUntil([&] { return activeCaption() == QLatin1String("Mail"); }, 5000)) << kwin.log().toStdString();
    open(QStringLiteral("https://example.com/2"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(beta, 1)), QStringList{"https://example.com/2"});

    // A process that is not KWin says the chat window is active, and then with the wrong types.
    const auto forge = [&](const QStringList &arguments) {
        return session.run(QStringLiteral("gdbus"),
                           QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                       QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                       QStringLiteral("/com/zorvet/Pathwick/KWin"), QStringLiteral("--method"),
                                       QStringLiteral("com.zorvet.Pathwick.KWin.WindowActivated"), QStringLiteral("--")}
                               + arguments);
    };
    EXPECT_EQ(forge({QStringLiteral("org.example.Chat"), QString::number(chatWindow.processId())}).exitCode, 0);
    EXPECT_NE(forge({QStringLiteral("7"), QStringLiteral("'org.example.Chat'")}).exitCode, 0);
    open(QStringLiteral("https://example.com/3"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(beta, 2)),
              (QStringList{"https://example.com/2", "https://example.com/3"}));
    EXPECT_TRUE(session.busLog().contains(QLatin1String("which is not KWin"))) << session.busLog().toStdString();
    EXPECT_EQ(session.xdg().received(alpha).size(), 1);

    // Through the portal, as a sandboxed application's links come: OpenURI names neither the
    // application that asked nor a token, and that application is the one in front.
    const DesktopSession::Result portal = session.run(
        QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
         QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("--object-path"),
         QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("--method"),
         QStringLiteral("org.freedesktop.portal.OpenURI.OpenURI"), QString(), QStringLiteral("https://example.com/portal"),
         QStringLiteral("{}")});
    ASSERT_EQ(portal.exitCode, 0) << portal.err.toStdString();
    EXPECT_EQ(firstArguments(session.waitForBrowser(beta, 3)).value(2), QStringLiteral("https://example.com/portal"))
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QLatin1String("Successfully activated service 'org.freedesktop.portal.Desktop'")))
        << session.busLog().toStdString();

    ASSERT_TRUE(activate(QStringLiteral("Chat")));
    open(QStringLiteral("https://example.com/4"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 2)),
              (QStringList{"https://example.com/1", "https://example.com/4"}));

    // Pathwick's own windows are Wayland windows of its desktop entry (there is no X server).
    ASSERT_EQ(session.run(session.pathwick(), {}).exitCode, 0);
    QString error;
    EXPECT_TRUE(waitUntil([&] {
        return kwin.runScript(QStringLiteral("workspace.clientList().forEach(function (c) {"
                                             "  say(c.desktopFileName + ' ' + c.caption); });"),
                              &error)
            .contains(QStringLiteral("com.zorvet.Pathwick Pathwick — Settings"));
    }, 10000)) << error.toStdString() << session.busLog().toStdString();

    ASSERT_TRUE(session.stopService());
    EXPECT_FALSE(scriptLoaded()) << "the script stayed loaded after Pathwick quit";
    close({&chatWindow, &mailWindow});
}

// The user works in Mail when a link no rule catches arrives: the chooser comes to the front, a
// key picks the browser that is running already, and KWin brings that browser's window to the
// front on the token the chooser made for it; the chooser is gone.
TEST_F(KdeSession, TheChoosersPickRaisesTheRunningBrowser)
{
    QProcess browserWindow;
    askWithARunningBrowser(browserWindow);
    QProcess mailWindow;
    showMail(mailWindow);
    ASSERT_TRUE(waitUntil([&] { return activeCaption() == QLatin1String("Mail"); }, 5000)) << kwin.log().toStdString();

    open(QStringLiteral("https://example.com/chosen"));
    ASSERT_TRUE(waitUntil([&] { return activeCaption() == kChooser; }, 10000))
        << activeCaption().toStdString() << session.busLog().toStdString();
    QString error;
    ASSERT_TRUE(kwin.pressKeys({KEY_1}, &error)) << error.toStdString();
    const QStringList opened = this->opened(browserWindow);
    ASSERT_EQ(opened.value(0), QStringLiteral("open")) << opened.join(u' ').toStdString() << session.busLog().toStdString();
    EXPECT_EQ(opened.value(1), QStringLiteral("https://example.com/chosen"));
    EXPECT_FALSE(opened.value(2).isEmpty()) << "the chooser gave the browser no token";
    EXPECT_TRUE(waitUntil([&] { return activeCaption() == QLatin1String("Running"); }, 5000))
        << activeCaption().toStdString() << " after " << opened.join(u' ').toStdString() << kwin.log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !hasWindow(kChooser); }, 5000));
    close({&browserWindow, &mailWindow});
}
