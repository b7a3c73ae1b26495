// Pathwick in a KDE Plasma session on Wayland: the real KWin, virtual and headless, on a private
// session bus whose services get the session's WAYLAND_DISPLAY, with no X server anywhere.
#include "e2e/CompositorSession.h"
#include "support/HeadlessKWin.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QProcess>
#include <QRegularExpression>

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
    openThroughPortal(QStringLiteral("https://example.com/portal"));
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

// Started before Plasma's desktop shell (at login, often), Pathwick has its icon in Plasma's tray
// once the shell has come: the item registers with kded's watcher, the tray reads it, and it is
// an active item, which the tray shows rather than hides.
TEST_F(KdeSession, TheTrayIconAppearsInPlasmaShellStartedAfterPathwick)
{
    ASSERT_NO_FATAL_FAILURE(startBeforeAnyTray());

    // What the tray asks of the items it shows.
    QProcess monitor;
    monitor.start(QStringLiteral("dbus-monitor"),
                  {QStringLiteral("--address"), session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                   QStringLiteral("type='method_call',interface='org.freedesktop.DBus.Properties',member='GetAll',"
                                  "arg0='org.kde.StatusNotifierItem'")});
    ASSERT_TRUE(monitor.waitForReadyRead(10000)) << monitor.readAllStandardError().toStdString();
    QString error;
    bool cannotRun = false;
    if (!kwin.startPlasmaShell(&error, &cannotRun)) {
        if (cannotRun)
            GTEST_SKIP() << error.toStdString();
        FAIL() << error.toStdString();
    }
    const auto answer = [&](const QString &name, const QString &path, const QString &method, const QStringList &arguments) {
        return kwin.callBus(name, path, method, arguments).out;
    };
    const auto askBus = [&](const QString &method, const QString &name) {
        return answer(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                      QStringLiteral("org.freedesktop.DBus.") + method, {name});
    };
    // The toolkit's tray icon has a connection of its own.
    const auto processOf = [&](const QString &name) {
        return askBus(QStringLiteral("GetConnectionUnixProcessID"), name).trimmed();
    };
    const QString pathwick = processOf(QStringLiteral("com.zorvet.Pathwick"));
    ASSERT_TRUE(pathwick.startsWith(QLatin1String("(uint32 "))) << pathwick.toStdString();
    QString item;
    EXPECT_TRUE(waitUntil([&] {
        const QString items = answer(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                                     QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                     {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("RegisteredStatusNotifierItems")});
        for (const QString &registered : items.split(u'\'')) {
            const QString name = registered.section(u'/', 0, 0);
            if (name.startsWith(u':') || name.startsWith(QLatin1String("org.")))
                if (processOf(name) == pathwick)
                    item = name;
        }
        return !item.isEmpty();
    }, 15000)) << session.busLog().toStdString() << kwin.log().toStdString();
    ASSERT_FALSE(item.isEmpty());
    const QString shell = QStringLiteral("(uint32 %1,)").arg(kwin.plasmaShell());
    const QRegularExpression call(QStringLiteral("sender=(\\S+) -> destination=(\\S+) "));
    QString asked;
    EXPECT_TRUE(waitUntil([&] {
        monitor.waitForReadyRead(100);
        asked += QString::fromUtf8(monitor.readAllStandardOutput());
        for (const QString &line : asked.split(u'\n')) {
            const QRegularExpressionMatch match = call.match(line);
            if (match.hasMatch() && processOf(match.captured(2)) == pathwick && processOf(match.captured(1)) == shell)
                return true;
        }
        return false;
    }, 15000)) << "the tray did not read the item " << item.toStdString() << ":\n" << asked.toStdString();
    EXPECT_TRUE(answer(item, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                       {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Status")})
                    .contains(QLatin1String("'Active'")));
    EXPECT_EQ(session.busLog().count(QLatin1String("Nothing shows Pathwick's icon")), 1);
    monitor.kill();
    monitor.waitForFinished(5000);
}
