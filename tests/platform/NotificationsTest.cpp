#include "platform/linux/FreedesktopNotifications.h"
#include "support/NotificationsStandIn.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DesktopNotifications : public ::testing::Test {
protected:
    // The order of these members matters: the bus works in the folder and the connection needs the
    // bus address, so each is built after the one it uses.
    QTemporaryDir dir;
    PrivateBus bus{dir.path(), QProcessEnvironment::systemEnvironment()};
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("notifications-test"));

    // The body runs before the members are destroyed, so the named connection is dropped while the
    // bus still exists.
    ~DesktopNotifications() override { QDBusConnection::disconnectFromBus(QStringLiteral("notifications-test")); }
};

} // namespace

TEST_F(DesktopNotifications, TheButtonOfANotificationRunsItsActionOnce)
{
    NotificationsStandIn service(bus.address());
    FreedesktopNotifications notifications(connection);
    int pressed = 0;
    notifications.notify(QStringLiteral("No browser for example.com"), QStringLiteral("body"),
                         QStringLiteral("Choose Browser…"), [&] { ++pressed; });
    notifications.notify(QStringLiteral("plain"), QString(), QString(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return service.calls().size() == 2; }));
    const NotificationsStandIn::Call call = service.calls()[0];
    EXPECT_EQ(call.appName, QStringLiteral("Pathwick"));
    EXPECT_EQ(call.summary, QStringLiteral("No browser for example.com"));
    EXPECT_EQ(call.actions, (QStringList{"default", "Choose Browser…"}));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.zorvet.Pathwick"));
    EXPECT_TRUE(service.calls()[1].actions.isEmpty());

    // Another notification's button and an unknown key do nothing; the press itself acts once.
    service.invokeAction(service.calls()[1].id, QStringLiteral("default"));
    service.invokeAction(call.id, QStringLiteral("other"));
    service.invokeAction(call.id, QStringLiteral("default"));
    service.invokeAction(call.id, QStringLiteral("default"));
    ASSERT_TRUE(waitUntil([&] { return pressed > 0; }));
    // This condition never holds, so the wait runs to its limit and gives a wrong second press
    // time to arrive.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(pressed, 1);
}
