// Pathwick in a GNOME session on Wayland: the real GNOME Shell, headless, with Pathwick's own
// extension installed with the program and switched on, on a private session bus whose services
// get the session's WAYLAND_DISPLAY, with no X server anywhere.
#include "e2e/CompositorSession.h"
#include "platform/linux/GnomeShellExtension.h"
#include "support/HeadlessGnomeShell.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kExtension = QStringLiteral("pathwick@zorvet.com");
const QString kWindows = QStringLiteral("global.get_window_actors().map(a => a.meta_window)");

class GnomeSession : public CompositorSessionTest {
protected:
    HeadlessGnomeShell shell;

    void SetUp() override
    {
        session.openToCompositorUser();
        QString error;
        bool cannotRun = false;
        if (!shell.start(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                         session.prefix() + QStringLiteral("/share:/usr/share"), {kExtension}, &error, &cannotRun)) {
            if (cannotRun)
                GTEST_SKIP() << "no GNOME Shell for this test: " << error.toStdString();
            FAIL() << error.toStdString();
        }
        // The Shell starts in the overview, which holds the focus itself.
        shell.eval(QStringLiteral("imports.ui.main.overview.hide()"));
        joinSession(shell);
    }

    // The title of the window with the focus, as JSON.
    QString focusedTitle()
    {
        return shell.eval(QStringLiteral("global.display.focus_window ? global.display.focus_window.get_title() : ''"))
            .value_or(QString());
    }
    bool waitForFocus(const QString &title)
    {
        return waitUntil([&] { return focusedTitle() == u'"' + title + u'"'; }, 5000);
    }
    // A key (Clutter's name of its keyval) pressed or released on the Shell's own virtual keyboard.
    void key(const char *keyval, const char *state)
    {
        shell.eval(QStringLiteral("const Clutter = imports.gi.Clutter;"
                                  "global._pathwickKeyboard = global._pathwickKeyboard || Clutter.get_default_backend()"
                                  "  .get_default_seat().create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE);"
                                  "global._pathwickKeyboard.notify_keyval(imports.gi.GLib.get_monotonic_time(),"
                                  "  Clutter.%1, Clutter.KeyState.%2)")
                       .arg(QLatin1String(keyval), QLatin1String(state)));
    }
    bool activate(const QString &title)
    {
        shell.eval(kWindows + QStringLiteral(".filter(w => w.get_title() === '%1')"
                                             ".forEach(w => imports.ui.main.activateWindow(w))")
                                  .arg(title));
        return waitForFocus(title);
    }
};

} // namespace

// With an application's window focused, a link from a plain process (gio open) is routed by the
// rule limited to that application: the Shell tells Pathwick through Pathwick's extension. The
// same signal from anyone else is never heard.
TEST_F(GnomeSession, TheFocusedWindowsApplicationIsTheSourceAndOnlyTheShellIsBelieved)
{
    // The Shell found the extension where the install put it, and runs it.
    EXPECT_EQ(shell.eval(QStringLiteral("imports.ui.main.extensionManager.lookup('%1').state").arg(kExtension)),
              QStringLiteral("1"))
        << shell.log().toStdString();

    writeSourceRules();

    open(QStringLiteral("https://example.com/0"));
    ASSERT_EQ(session.waitForBrowser(fallback, 1).size(), 1) << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QLatin1String("the window in front from GNOME Shell")))
        << session.busLog().toStdString();

    QProcess chatWindow;
    showChat(chatWindow);
    ASSERT_TRUE(activate(QStringLiteral("Chat"))) << focusedTitle().toStdString() << shell.log().toStdString();
    open(QStringLiteral("https://example.com/1"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 1)), QStringList{"https://example.com/1"})
        << session.busLog().toStdString();

    QProcess mailWindow;
    showMail(mailWindow);
    ASSERT_TRUE(activate(QStringLiteral("Mail"))) << focusedTitle().toStdString();
    open(QStringLiteral("https://example.com/2"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(beta, 1)), QStringList{"https://example.com/2"})
        << session.busLog().toStdString();

    // A process that is not the Shell sends the extension's signal, at Pathwick's connection and
    // to everyone.
    const QString pathwickConnection = session.run(QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"),
        QStringLiteral("--dest"), QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
        QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"), QStringLiteral("org.freedesktop.DBus.GetNameOwner"),
        QStringLiteral("com.zorvet.Pathwick")}).out.section(u'\'', 1, 1);
    ASSERT_FALSE(pathwickConnection.isEmpty());
    for (const QStringList &target : {QStringList{QStringLiteral("--dest"), pathwickConnection}, QStringList{}}) {
        const DesktopSession::Result forged = session.run(
            QStringLiteral("gdbus"),
            QStringList{QStringLiteral("emit"), QStringLiteral("--session"), QStringLiteral("--object-path"),
                        QStringLiteral("/com/zorvet/Pathwick/Shell"), QStringLiteral("--signal"),
                        QStringLiteral("com.zorvet.Pathwick.Shell.FocusChanged")}
                + target + QStringList{QStringLiteral("['org.example.Chat']"), QStringLiteral("int64 %1").arg(chatWindow.processId())});
        EXPECT_EQ(forged.exitCode, 0) << forged.err.toStdString();
    }
    open(QStringLiteral("https://example.com/3"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(beta, 2)),
              (QStringList{"https://example.com/2", "https://example.com/3"}));
    EXPECT_EQ(session.xdg().received(alpha).size(), 1);

    // Through the portal (GNOME's backend is GTK's here), the application in front is the source.
    openThroughPortal(QStringLiteral("https://example.com/portal"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(beta, 3)).value(2), QStringLiteral("https://example.com/portal"))
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QLatin1String("Successfully activated service 'org.freedesktop.portal.Desktop'")))
        << session.busLog().toStdString();

    ASSERT_TRUE(activate(QStringLiteral("Chat")));
    open(QStringLiteral("https://example.com/4"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 2)),
              (QStringList{"https://example.com/1", "https://example.com/4"}));

    // Shift held on the Shell's keyboard when a link arrives: Pathwick asks which browser instead
    // of routing it, in its chooser, a Wayland window (client type 0) of its desktop entry.
    // The virtual keyboard's key reaches the Shell's state on a later turn of its loop.
    const auto shift = [&](const char *state, const char *held) {
        key("KEY_Shift_L", state);
        return waitUntil([&] {
            return shell.eval(QStringLiteral("global.get_pointer()[2] & imports.gi.Clutter.ModifierType.SHIFT_MASK"))
                == QLatin1String(held);
        }, 5000);
    };
    ASSERT_TRUE(shift("PRESSED", "1")) << shell.log().toStdString();
    open(QStringLiteral("https://example.com/5"));
    const QString chooser = kWindows + QStringLiteral(".filter(w => w.get_title() === 'Open Link With')"
                                                      ".map(w => [w.get_wm_class(), w.get_client_type()])");
    EXPECT_TRUE(waitUntil([&] { return shell.eval(chooser) == QStringLiteral("[[\"com.zorvet.Pathwick\",0]]"); },
                          10000))
        << session.busLog().toStdString();
    EXPECT_EQ(session.xdg().received(alpha).size(), 2);
    EXPECT_EQ(session.xdg().received(fallback).size(), 1);
    ASSERT_TRUE(shift("RELEASED", "0"));

    // Pathwick's own windows are Wayland windows (client type 0) of its desktop entry.
    ASSERT_EQ(session.run(session.pathwick(), {}).exitCode, 0);
    EXPECT_TRUE(waitUntil([&] {
        return shell.eval(kWindows + QStringLiteral(".filter(w => w.get_title() === 'Pathwick — Settings')"
                                                    ".map(w => [w.get_wm_class(), w.get_client_type()])"))
               == QStringLiteral("[[\"com.zorvet.Pathwick\",0]]");
    }, 10000)) << session.busLog().toStdString();

    close({&chatWindow, &mailWindow});
}

// The user works in Mail when a link that a rule asks about arrives: the chooser comes to the
// front, a key picks the browser that is running already, and the Shell brings that browser's
// window to the front on the token the chooser made for it. The Shell honours such a token only
// while the chooser still has the keyboard focus, so the chooser goes only after that.
TEST_F(GnomeSession, TheChoosersPickRaisesTheRunningBrowser)
{
    QProcess browserWindow;
    askWithARunningBrowser(browserWindow);
    QProcess mailWindow;
    showMail(mailWindow);
    ASSERT_TRUE(activate(QStringLiteral("Mail"))) << focusedTitle().toStdString();

    open(QStringLiteral("https://example.com/chosen"));
    ASSERT_TRUE(waitUntil([&] { return focusedTitle() == u'"' + kChooser + u'"'; }, 10000))
        << focusedTitle().toStdString() << session.busLog().toStdString();
    // The first key of a new virtual keyboard can reach the window before its keymap does.
    for (int attempt = 0; attempt < 5 && !browserWindow.canReadLine(); ++attempt) {
        key("KEY_1", "PRESSED");
        key("KEY_1", "RELEASED");
        browserWindow.waitForReadyRead(2000);
    }
    const QStringList opened = this->opened(browserWindow);
    ASSERT_EQ(opened.value(0), QStringLiteral("open")) << opened.join(u' ').toStdString() << session.busLog().toStdString();
    EXPECT_EQ(opened.value(1), QStringLiteral("https://example.com/chosen"));
    EXPECT_FALSE(opened.value(2).isEmpty()) << "the chooser gave the browser no token";
    EXPECT_TRUE(waitForFocus(QStringLiteral("Running")))
        << focusedTitle().toStdString() << " after " << opened.join(u' ').toStdString() << shell.log().toStdString();
    EXPECT_TRUE(waitUntil([&] {
        return shell.eval(kWindows + QStringLiteral(".filter(w => w.get_title() === '%1').length").arg(kChooser))
               == QStringLiteral("0");
    }, 5000));
    close({&browserWindow, &mailWindow});
}

// Started before the AppIndicator extension runs (it comes with the Shell, after Pathwick at
// times), Pathwick has its icon in the Shell's top bar once the extension is on.
TEST_F(GnomeSession, TheTrayIconAppearsInTheTopBarWhenTheAppIndicatorExtensionComes)
{
    const QString appIndicator = QStringLiteral("ubuntu-appindicators@ubuntu.com");
    if (!QFile::exists(QStringLiteral("/usr/share/gnome-shell/extensions/%1/metadata.json").arg(appIndicator)))
        GTEST_SKIP() << "the AppIndicator extension is not installed (scripts/install-deps.sh installs it)";
    ASSERT_NO_FATAL_FAILURE(startBeforeAnyTray());

    const ProgramResult enabled = shell.call(QStringLiteral("/org/gnome/Shell"),
                                             QStringLiteral("org.gnome.Shell.Extensions.EnableExtension"), {appIndicator});
    ASSERT_EQ(enabled.exitCode, 0) << enabled.err.toStdString();
    // The indicators the extension put in the top bar, by their items' titles, when on the stage.
    const QString shown = QStringLiteral(
        "Object.keys(imports.ui.main.panel.statusArea).filter(k => k.startsWith('appindicator-'))"
        ".map(k => imports.ui.main.panel.statusArea[k]).filter(i => i.visible && i.get_stage() !== null)"
        ".map(i => i._indicator.title)");
    std::optional<QString> titles;
    EXPECT_TRUE(waitUntil([&] { return (titles = shell.eval(shown)) == QStringLiteral("[\"Pathwick\"]"); }, 15000))
        << titles.value_or(QStringLiteral("(no answer)")).toStdString() << session.busLog().toStdString()
        << shell.log().toStdString();
    EXPECT_EQ(session.busLog().count(QLatin1String("Nothing shows Pathwick's icon")), 1);
}

// The Shell's own account of Pathwick's extension, as the settings window asks it: off until
// switched on (which the window offers), and unknown to a Shell that started before the extension
// was installed, which sees it at the next login.
class GnomeShellWithoutTheExtension : public CompositorSessionTest {
protected:
    HeadlessGnomeShell shell;

    void startShell(const QString &dataDirs)
    {
        session.openToCompositorUser();
        QString error;
        bool cannotRun = false;
        if (!shell.start(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), dataDirs, {}, &error,
                         &cannotRun)) {
            if (cannotRun)
                GTEST_SKIP() << "no GNOME Shell for this test: " << error.toStdString();
            FAIL() << error.toStdString();
        }
    }

    DesktopAddOn::State stateAfter(GnomeShellExtension &extension, const std::function<void()> &ask)
    {
        bool answered = false;
        const QMetaObject::Connection told =
            QObject::connect(&extension, &DesktopAddOn::changed, [&] { answered = true; });
        ask();
        waitUntil([&] { return answered; }, 10000);
        QObject::disconnect(told);
        return extension.state();
    }
};

TEST_F(GnomeShellWithoutTheExtension, IsOffUntilSwitchedOnThenPublishesTheFocus)
{
    ASSERT_NO_FATAL_FAILURE(startShell(session.prefix() + QStringLiteral("/share:/usr/share")));
    if (IsSkipped())
        return;
    QDBusConnection bus = QDBusConnection::connectToBus(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                                        QStringLiteral("settings"));
    {
        GnomeShellExtension extension(bus, true);
        EXPECT_EQ(stateAfter(extension, [&] { extension.refresh(); }), DesktopAddOn::State::off) << shell.log().toStdString();
        EXPECT_EQ(stateAfter(extension, [&] { extension.switchOn(); }), DesktopAddOn::State::on) << shell.log().toStdString();
    }
    // The Shell switches an extension on after it has answered.
    QDBusMessage focus;
    EXPECT_TRUE(waitUntil([&] {
        focus = bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.gnome.Shell"),
                                                        QStringLiteral("/com/zorvet/Pathwick/Shell"),
                                                        QStringLiteral("com.zorvet.Pathwick.Shell"), QStringLiteral("GetFocus")),
                         QDBus::Block, 5000);
        return focus.signature() == QLatin1String("asx");
    }, 10000)) << focus.errorMessage().toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("settings"));
}

TEST_F(GnomeShellWithoutTheExtension, ThatStartedBeforeItWasInstalledNeedsANewLogin)
{
    // The Shell's data folders leave out where the program was installed.
    ASSERT_NO_FATAL_FAILURE(startShell(QStringLiteral("/usr/share")));
    if (IsSkipped())
        return;
    QDBusConnection bus = QDBusConnection::connectToBus(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                                        QStringLiteral("settings"));
    {
        GnomeShellExtension extension(bus, true);
        EXPECT_EQ(stateAfter(extension, [&] { extension.refresh(); }), DesktopAddOn::State::needsLogin);
        GnomeShellExtension notInstalled(bus, false);
        EXPECT_EQ(stateAfter(notInstalled, [&] { notInstalled.refresh(); }), DesktopAddOn::State::unknown);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("settings"));
}
