// Pathwick in a Wayland session without Xwayland: a headless sway of its own, a private session
// bus whose services get the session's WAYLAND_DISPLAY and SWAYSOCK, and a stand-in tray.
#include "support/DesktopSession.h"
#include "support/HeadlessSway.h"
#include "support/StatusNotifierWatcher.h"
#include "support/Wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QImage>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kOwnAppID = QStringLiteral("com.zorvet.Pathwick");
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
    StatusNotifierWatcherThread tray(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));
    ASSERT_TRUE(tray.startServing());
    startService();
    EXPECT_FALSE(session.busLog().contains(QLatin1String("No display"))) << session.busLog().toStdString();

    ASSERT_TRUE(waitUntil([&] { return !tray.watcher()->items().isEmpty(); }, 10000)) << session.busLog().toStdString();
    const QString item = tray.watcher()->items().first();
    QDBusConnection host = QDBusConnection::connectToBus(
        session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("host"));
    const auto activate = [&] {
        host.asyncCall(QDBusMessage::createMethodCall(item, QStringLiteral("/StatusNotifierItem"),
                                                      QStringLiteral("org.kde.StatusNotifierItem"),
                                                      QStringLiteral("Activate"))
                       << 600 << 10);
    };

    // The panel: a window of the compositor's placing that has the focus, and Escape closes it.
    activate();
    std::optional<QJsonObject> panel = waitForWindow(QString());
    ASSERT_TRUE(panel) << session.busLog().toStdString();
    EXPECT_TRUE(waitUntil([&] { return sway.window(kOwnAppID).value_or(QJsonObject())
                                    .value(QLatin1String("focused")).toBool(); }));
    ASSERT_EQ(sway.message({QStringLiteral("-q"), QStringLiteral("seat - cursor set 0 0")}).exitCode, 0);
    ASSERT_EQ(runProgram(QStringLiteral("wtype"), {QStringLiteral("-k"), QStringLiteral("Escape")},
                         sway.clientEnvironment(QProcessEnvironment::systemEnvironment())).exitCode, 0);
    EXPECT_TRUE(waitForNoWindow(QString())) << "Escape left the panel open";

    // A second pathwick shows the running one's settings window.
    const DesktopSession::Result second = session.run(session.pathwick(), {});
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    const std::optional<QJsonObject> settings = waitForWindow(QStringLiteral("Pathwick — Settings"));
    ASSERT_TRUE(settings) << session.busLog().toStdString();
    EXPECT_EQ(settings->value(QLatin1String("app_id")).toString(), kOwnAppID);
    EXPECT_EQ(settings->value(QLatin1String("shell")).toString(), QStringLiteral("xdg_shell"));

    // It drew itself: text and controls, not one flat colour.
    const QString picture = QStringLiteral(PATHWICK_BINARY_DIR "/wayland-settings.png");
    QString error;
    ASSERT_TRUE(waitUntil([&] {
        return sway.screenshot(picture, &error) && coloursIn(QImage(picture), rectOf(*settings)) > 8;
    }, 10000)) << error.toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("host"));
}
