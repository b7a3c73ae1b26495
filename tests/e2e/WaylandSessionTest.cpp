// Pathwick in a Wayland session without Xwayland: a headless sway of its own, a private session
// bus whose services get the session's WAYLAND_DISPLAY and SWAYSOCK, and a stand-in tray.
#include "support/DesktopSession.h"
#include "support/HeadlessSway.h"
#include "support/QtPrinters.h"
#include "support/StatusNotifierWatcher.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QImage>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kOwnAppID = QStringLiteral("com.zorvet.Pathwick");
const QString kPanelTitle = QStringLiteral("Pathwick");
const QString kBeta = QStringLiteral("org.example.Beta");

class WaylandSession : public ::testing::Test {
protected:
    HeadlessSway sway;
    DesktopSession session;

    void SetUp() override
    {
        QString error;
        bool cannotRun = false;
        if (!sway.start(&error, &cannotRun)) {
            if (cannotRun)
                GTEST_SKIP() << "no Wayland compositor for this test: " << error.toStdString();
            FAIL() << error.toStdString();
        }
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
        // What a sway session's start-up hands the bus; no X server anywhere.
        session.setActivationEnvironment(QStringLiteral("WAYLAND_DISPLAY"), sway.waylandDisplay());
        session.setActivationEnvironment(QStringLiteral("SWAYSOCK"), sway.ipcSocket());
        session.setActivationEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));
    }

    // Starts Pathwick the way the first link of a session does: the bus starts it.
    void startService()
    {
        session.writeSettings({}, kBeta);
        ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/0")}).exitCode, 0);
        ASSERT_EQ(session.waitForBrowser(kBeta, 1).size(), 1) << session.busLog().toStdString();
    }

    std::optional<QJsonObject> waitForWindow(const QString &title, int timeoutMs = 10000)
    {
        std::optional<QJsonObject> found;
        waitUntil([&] { return bool(found = sway.window(kOwnAppID, title)); }, timeoutMs);
        return found;
    }
    bool waitForNoWindow(const QString &title)
    {
        return waitUntil([&] { return !sway.window(kOwnAppID, title); }, 10000);
    }

    bool waitForFocus(const QString &title, int timeoutMs = 5000)
    {
        return waitUntil([&] {
            return sway.window(kOwnAppID, title).value_or(QJsonObject()).value(QLatin1String("focused")).toBool();
        }, timeoutMs);
    }

    // Starts a window of the compositor and waits until it is on screen.
    void showWindow(QProcess &window, const QStringList &command)
    {
        window.setProcessEnvironment(sway.clientEnvironment(session.environment()));
        window.start(command.first(), command.mid(1));
        ASSERT_TRUE(window.waitForReadyRead(10000)) << sway.log().toStdString();
        EXPECT_EQ(window.readLine().trimmed(), "shown");
    }

    // Clicks the entry of the tray icon's menu whose label starts with `label`, as a tray host
    // does through the menu's D-Bus interface.
    void clickMenuEntry(const QString &item, const QString &label)
    {
        const auto call = [&](const QString &path, const QStringList &method) {
            // "--" before the arguments, which may begin with a dash.
            return session.run(QStringLiteral("gdbus"), QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                                                                    QStringLiteral("--dest"), item,
                                                                    QStringLiteral("--object-path"), path,
                                                                    QStringLiteral("--method"), method.first(),
                                                                    QStringLiteral("--")}
                                                            + method.mid(1));
        };
        const DesktopSession::Result menu = call(QStringLiteral("/StatusNotifierItem"),
                                                 {QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                                                  QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        const QString path = QRegularExpression(QStringLiteral("'(/[^']*)'")).match(menu.out).captured(1);
        ASSERT_FALSE(path.isEmpty()) << menu.out.toStdString() << menu.err.toStdString();
        const DesktopSession::Result layout = call(path, {QStringLiteral("com.canonical.dbusmenu.GetLayout"),
                                                          QStringLiteral("0"), QStringLiteral("-1"), QStringLiteral("[]")});
        const QString id = QRegularExpression(QStringLiteral("\\((\\d+), \\{[^{}]*'label': <'") + QRegularExpression::escape(label))
                               .match(layout.out)
                               .captured(1);
        ASSERT_FALSE(id.isEmpty()) << layout.out.toStdString() << layout.err.toStdString();
        const DesktopSession::Result clicked = call(path, {QStringLiteral("com.canonical.dbusmenu.Event"), id,
                                                           QStringLiteral("clicked"), QStringLiteral("<0>"), QStringLiteral("0")});
        ASSERT_EQ(clicked.exitCode, 0) << clicked.err.toStdString();
    }
};

// How many different colours the picture has inside `area`: a window that drew nothing has one.
int coloursIn(const QImage &image, const QRect &area)
{
    QSet<QRgb> colours;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 3) {
        for (int x = inside.left(); x <= inside.right(); x += 3)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

QRect rectOf(const QJsonObject &window)
{
    const QJsonObject r = window.value(QLatin1String("rect")).toObject();
    return {r.value(QLatin1String("x")).toInt(), r.value(QLatin1String("y")).toInt(),
            r.value(QLatin1String("width")).toInt(), r.value(QLatin1String("height")).toInt()};
}

} // namespace

TEST_F(WaylandSession, TrayPanelAndSettingsWindowAreWaylandWindowsOfTheDesktopEntry)
{
    const QString bus = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    StatusNotifierWatcherThread tray(bus);
    ASSERT_TRUE(tray.startServing());
    startService();
    EXPECT_FALSE(session.busLog().contains(QLatin1String("No display"))) << session.busLog().toStdString();

    ASSERT_TRUE(waitUntil([&] { return !tray.watcher()->items().isEmpty(); }, 10000)) << session.busLog().toStdString();
    const QString item = tray.watcher()->items().first();
    QDBusConnection host = QDBusConnection::connectToBus(bus, QStringLiteral("host"));
    const auto activate = [&] {
        host.asyncCall(QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.kde.StatusNotifierItem"),
                                                      QStringLiteral("Activate"))
                       << 600 << 10);
    };

    // The panel: a window the compositor places (sway floats it) that has the focus, and
    // Escape closes it.
    activate();
    const std::optional<QJsonObject> panel = waitForWindow(kPanelTitle);
    ASSERT_TRUE(panel) << session.busLog().toStdString();
    EXPECT_EQ(panel->value(QLatin1String("type")).toString(), QStringLiteral("floating_con"));
    EXPECT_TRUE(waitForFocus(kPanelTitle));
    // The compositor gives the focus a moment before the toolkit takes keys in the window, and
    // nothing outside tells when: a few tries.
    bool closed = false;
    for (int attempt = 0; attempt < 5 && !closed; ++attempt) {
        ASSERT_EQ(runProgram(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Escape")},
                             sway.clientEnvironment(QProcessEnvironment::systemEnvironment())).exitCode, 0);
        closed = waitUntil([&] { return !sway.window(kOwnAppID, kPanelTitle); }, 1000);
    }
    EXPECT_TRUE(closed) << "Escape left the panel open";

    // It closes as well when another window takes the focus.
    activate();
    ASSERT_TRUE(waitForWindow(kPanelTitle));
    ASSERT_TRUE(waitForFocus(kPanelTitle));
    QProcess other;
    showWindow(other, sway.asSwayUser(QStringLiteral(PATHWICK_WAYLAND_WINDOW), {QStringLiteral("org.example.Other"), QStringLiteral("Other")}));
    EXPECT_TRUE(waitForNoWindow(kPanelTitle)) << "the panel stayed open behind another window";

    // The tray menu's Settings… entry, clicked in the host's rendering of the menu.
    const QString settingsTitle = QStringLiteral("Pathwick — Settings");
    clickMenuEntry(item, QStringLiteral("Settings"));
    std::optional<QJsonObject> settings = waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << session.busLog().toStdString();
    EXPECT_EQ(settings->value(QLatin1String("shell")).toString(), QStringLiteral("xdg_shell"));

    // It drew itself: text and controls, not one flat colour.
    const QString picture = QStringLiteral(PATHWICK_BINARY_DIR "/wayland-settings.png");
    QString error;
    ASSERT_TRUE(waitUntil([&] {
        return sway.screenshot(picture, &error) && coloursIn(QImage(picture), rectOf(*settings)) > 8;
    }, 10000)) << error.toStdString();

    // Closed, it comes back for a second pathwick.
    ASSERT_EQ(sway.message({QStringLiteral("[app_id=\"^com\\.zorvet\\.Pathwick$\"] kill")}).exitCode, 0);
    ASSERT_TRUE(waitForNoWindow(settingsTitle));
    const DesktopSession::Result second = session.run(session.pathwick(), {});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    settings = waitForWindow(settingsTitle);
    ASSERT_TRUE(settings) << session.busLog().toStdString();
    EXPECT_EQ(settings->value(QLatin1String("app_id")).toString(), kOwnAppID);

    // Open behind another window, it comes to the front on the focus token that pathwick was
    // started with, as a launcher starts it; without one the compositor keeps the focus where it is.
    QProcess launcher;
    showWindow(launcher, sway.asSwayUser(QStringLiteral(PATHWICK_WAYLAND_WINDOW),
                                         {QStringLiteral("org.example.Launcher"), QStringLiteral("Launcher"),
                                          QStringLiteral("token")}));
    ASSERT_TRUE(launcher.waitForReadyRead(10000));
    const QString token = QString::fromUtf8(launcher.readLine()).trimmed().section(u' ', 1);
    ASSERT_FALSE(token.isEmpty());
    ASSERT_EQ(sway.message({QStringLiteral("[app_id=\"org.example.Other\"] focus")}).exitCode, 0);
    ASSERT_EQ(session.run(session.pathwick(), {}).exitCode, 0);
    EXPECT_FALSE(waitForFocus(settingsTitle, 1000));
    QProcessEnvironment started = session.environment();
    started.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), token);
    ASSERT_EQ(runProgram(session.pathwick(), {}, started).exitCode, 0);
    EXPECT_TRUE(waitForFocus(settingsTitle)) << session.busLog().toStdString();
    launcher.closeWriteChannel();
    launcher.waitForFinished(5000);
    other.closeWriteChannel();
    other.waitForFinished(5000);
    QDBusConnection::disconnectFromBus(QStringLiteral("host"));
}

// Started before any tray (at login, often), Pathwick says once that nothing shows its icon and
// never falls back to the X11 tray; a watcher that no host has registered with (kded without
// plasmashell) shows nothing either; the icon registers once a host does.
TEST_F(WaylandSession, TheTrayIconAppearsWhenATrayHostStartsAfterPathwick)
{
    startService();
    ASSERT_TRUE(waitUntil([&] { return session.busLog().contains(QLatin1String("Nothing shows Pathwick's icon")); }))
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QLatin1String("No tray is running"))) << session.busLog().toStdString();

    const QString bus = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    StatusNotifierWatcherThread tray(bus, false);
    ASSERT_TRUE(tray.startServing());
    // Pathwick asks the new watcher, which has no host: still nothing to register with, a link
    // later.
    const DesktopSession::Result routed =
        session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/1")});
    ASSERT_EQ(routed.exitCode, 0);
    ASSERT_EQ(session.waitForBrowser(kBeta, 2).size(), 2);
    EXPECT_TRUE(tray.watcher()->items().isEmpty());

    tray.watcher()->setHostRegistered(true);
    EXPECT_TRUE(waitUntil([&] { return !tray.watcher()->items().isEmpty(); }, 10000)) << session.busLog().toStdString();
    EXPECT_EQ(session.busLog().count(QLatin1String("Nothing shows Pathwick's icon")), 1) << session.busLog().toStdString();
    EXPECT_FALSE(session.busLog().contains(QLatin1String("systemTrayWindowChanged"))) << session.busLog().toStdString();
}

TEST_F(WaylandSession, TheFocusedWindowsApplicationIsTheSourceAndXwaylandsActiveWindowIsNot)
{
    const QString alpha = QStringLiteral("org.example.Alpha");
    session.xdg().addBrowser(alpha, QStringLiteral("Alpha"));
    const QString chat = session.xdg().addBrowser(QStringLiteral("org.example.Chat"), QStringLiteral("Chat"));
    const QString mail = session.xdg().addBrowser(QStringLiteral("org.example.Mail"), QStringLiteral("Mail"));
    // An X server beside the compositor, as Xwayland is, whose active window is the mail
    // program's; Pathwick's windows even go there. It must not say where links come from.
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    session.setActivationEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    session.setActivationEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess xWindow;
    xWindow.setProcessEnvironment(session.environment());
    xWindow.start(QStringLiteral("sh"), asApplication(mail, QStringLiteral(PATHWICK_WINDOW_FIXTURE " 1")));
    ASSERT_TRUE(xWindow.waitForReadyRead(10000));
    const QString xWindowID = QString::fromLatin1(xWindow.readLine()).trimmed();
    ASSERT_EQ(session.run(QStringLiteral(PATHWICK_SET_ACTIVE_WINDOW), {xWindowID}).exitCode, 0);

    session.writeSettings({makeRule(Rule::MatchType::contains, QString(), alpha, QStringLiteral("org.example.Chat")),
                           makeRule(Rule::MatchType::contains, QString(), kBeta, QStringLiteral("org.example.Mail"))},
                          QString());
    const auto open = [&](const QString &link) {
        ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), link}).exitCode, 0);
    };
    // Windows of the compositor, run as its user: the chat program started as an application,
    // the mail program known by its app_id alone.
    QProcess chatWindow;
    showWindow(chatWindow, QStringList{QStringLiteral("sh")}
                         + asApplication(chat, sway.asSwayUser(QStringLiteral(PATHWICK_WAYLAND_WINDOW),
                                                               {QStringLiteral("org.example.Unnamed"), QStringLiteral("Chat")})
                                                   .join(u' ')));

    // The first link starts Pathwick while the chat window has the focus.
    open(QStringLiteral("https://example.com/1"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 1)), QStringList{"https://example.com/1"})
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QLatin1String("the window in front from sway"))) << session.busLog().toStdString();

    QProcess mailWindow;
    showWindow(mailWindow, sway.asSwayUser(QStringLiteral(PATHWICK_WAYLAND_WINDOW),
                                     {QStringLiteral("org.example.Mail"), QStringLiteral("Mail")}));
    ASSERT_TRUE(waitUntil([&] { return sway.window(QStringLiteral("org.example.Mail")).value_or(QJsonObject())
                                    .value(QLatin1String("focused")).toBool(); }));
    open(QStringLiteral("https://example.com/2"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"https://example.com/2"});

    ASSERT_EQ(sway.message({QStringLiteral("[title=\"^Chat$\"] focus")}).exitCode, 0);
    open(QStringLiteral("https://example.com/3"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 2)), (QStringList{"https://example.com/1", "https://example.com/3"}));

    const DesktopSession::Result explained =
        session.run(session.pathwick(), {QStringLiteral("--explain"), QStringLiteral("https://example.com/")});
    EXPECT_TRUE(explained.out.contains(QLatin1String("frontmost applications from sway."))) << explained.out.toStdString();
    for (QProcess *window : {&chatWindow, &mailWindow, &xWindow}) {
        window->closeWriteChannel();
        window->waitForFinished(5000);
    }
}

TEST_F(WaylandSession, ARuleThatAsksShowsExactlyItsTargetsAndAKeyPicks)
{
    session.xdg().addBrowser(QStringLiteral("firefox"), QStringLiteral("Firefox"));
    session.xdg().addBrowser(QStringLiteral("chromium"), QStringLiteral("Chromium"));
    const QString work = session.xdg().root() + QStringLiteral("/.mozilla/firefox/x7k2.Work");
    QDir().mkpath(work);
    QFile ini(session.xdg().root() + QStringLiteral("/.mozilla/firefox/profiles.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Profile0]\nName=Work\nIsRelative=1\nPath=x7k2.Work\n");
    ini.close();
    Rule meetings = makeRule(Rule::MatchType::domain, QStringLiteral("meet.example"), QStringLiteral("firefox"));
    meetings.browserProfile = QStringLiteral("x7k2.Work");
    meetings.askAmong = QList<RuleTarget>{{QStringLiteral("chromium"), {}, true}, {QStringLiteral("firefox"), QStringLiteral("x7k2.Work")}};
    session.writeSettings({meetings}, kBeta);

    // In the order of every browser the keys would be Beta, Chromium, Firefox; the rule's own
    // target comes first, then the private Chromium window.
    const struct {
        const char *link;
        const char *key;
        QString browser;
        QStringList received;
    } cases[] = {
        {"https://meet.example/1", "1", QStringLiteral("firefox"), {"--profile", work, "https://meet.example/1"}},
        {"https://meet.example/2", "2", QStringLiteral("chromium"), {"--incognito", "https://meet.example/2"}},
    };
    const QString title = QStringLiteral("Open Link With");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QString::fromUtf8(c.link)}).exitCode, 0);
        ASSERT_TRUE(waitForWindow(title)) << session.busLog().toStdString();
        ASSERT_TRUE(waitForFocus(title)) << sway.log().toStdString();
        // Each wtype brings a keymap of its own, and a key pressed right after it can reach the
        // toolkit before the keymap does and be lost: a pause before the key, and a few tries.
        bool picked = false;
        for (int attempt = 0; attempt < 8 && !picked; ++attempt) {
            ASSERT_EQ(runProgram(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("-k"), QString::fromUtf8(c.key)},
                                 sway.clientEnvironment(QProcessEnvironment::systemEnvironment())).exitCode, 0);
            picked = waitUntil([&] { return !session.xdg().received(c.browser).isEmpty(); }, 3000);
        }
        ASSERT_TRUE(picked) << session.busLog().toStdString();
        EXPECT_EQ(session.waitForBrowser(c.browser, 1), QList<QStringList>{c.received});
        EXPECT_TRUE(waitForNoWindow(title));
    }
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}
