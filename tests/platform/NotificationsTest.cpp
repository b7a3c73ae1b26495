#include "platform/linux/FreedesktopNotifications.h"
#include "support/LogCapture.h"
#include "support/NotificationsStandIn.h"
#include "support/PrivateBus.h"
#include "support/Wait.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test its own bus. The members depend on their order: the bus needs the folder and the
// connection needs the bus address, and they are destroyed in reverse.
class DesktopNotifications : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PrivateBus bus{dir.path(), QProcessEnvironment::systemEnvironment()};
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("notifications-test"));

    // Qt keeps connections by name, and connecting again under a live name returns the old one.
    // Dropping the name here lets the next test reach its own new bus.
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
    // The list alternates key and label, so one button makes two entries; a press comes back with
    // the key, not the label.
    EXPECT_EQ(call.actions, (QStringList{"default", "Choose Browser…"}));
    EXPECT_EQ(call.hints.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("com.zorvet.Pathwick"));
    EXPECT_TRUE(service.calls()[1].actions.isEmpty());

    // Another notification's button and an unknown key do nothing; the press itself acts once.
    service.invokeAction(service.calls()[1].id, QStringLiteral("default"));
    service.invokeAction(call.id, QStringLiteral("other"));
    service.invokeAction(call.id, QStringLiteral("default"));
    service.invokeAction(call.id, QStringLiteral("default"));
    ASSERT_TRUE(waitUntil([&] { return pressed > 0; }));
    // The condition is never true, so this uses the whole wait and gives the second press time to
    // arrive and be miscounted.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(pressed, 1);
}

// A flood of notices (links that open nowhere, thousands a second) holds at most a few calls in
// memory: the rest are counted, said once in the log, and notices flow again afterwards.
TEST_F(DesktopNotifications, AFloodSendsAFewCallsAtOnceAndCountsTheRest)
{
    NotificationsStandIn service(bus.address());
    FreedesktopNotifications notifications(connection);
    LogCapture log;
    constexpr int kFlood = 200;
    // The loop does not wait for replies, so the allowance of calls on their way fills up. Were it
    // 5, "flood 0" to "flood 4" would go out and 195 would be counted.
    for (int i = 0; i < kFlood; ++i)
        notifications.notify(QStringLiteral("flood %1").arg(i), QString(), QString(), nullptr);
    const QString counted = QStringLiteral("%1 notifications were not shown").arg(kFlood - FreedesktopNotifications::kMostOnTheirWay);
    ASSERT_TRUE(waitUntil([&] { return !log.messages().filter(counted).isEmpty(); })) << log.messages().join(u'\n').toStdString();
    EXPECT_EQ(service.calls().size(), FreedesktopNotifications::kMostOnTheirWay);
    EXPECT_EQ(service.calls().last().summary, QStringLiteral("flood %1").arg(FreedesktopNotifications::kMostOnTheirWay - 1));
    notifications.notify(QStringLiteral("after"), QString(), QString(), nullptr);
    ASSERT_TRUE(waitUntil([&] { return service.calls().size() == FreedesktopNotifications::kMostOnTheirWay + 1; }));
    EXPECT_EQ(service.calls().last().summary, QStringLiteral("after"));
    EXPECT_EQ(log.messages().size(), 1) << log.messages().join(u'\n').toStdString();

    // Buttons the service never reports closed are kept for the latest ones only.
    int pressed = 0;
    const int withButtons = FreedesktopNotifications::kMostWithButtons + 10;
    const qsizetype before = service.calls().size();
    // Waiting for each call keeps this loop from running into the flood limit, which would drop
    // notices and their buttons.
    for (int i = 0; i < withButtons; ++i) {
        // Stores i + 1 so that 0 still means no button ran, even for the first notice.
        notifications.notify(QStringLiteral("button %1").arg(i), QString(), QStringLiteral("Choose"), [&pressed, i] { pressed = i + 1; });
        ASSERT_TRUE(waitUntil([&] { return service.calls().size() == before + i + 1; }));
    }
    waitUntil([] { return false; }, 200);
    // Ten more buttons were made than are kept, so the first one's action must be gone.
    service.invokeAction(service.calls()[before].id, QStringLiteral("default"));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(pressed, 0) << "the oldest button was forgotten";
    service.invokeAction(service.calls().last().id, QStringLiteral("default"));
    ASSERT_TRUE(waitUntil([&] { return pressed != 0; }));
    EXPECT_EQ(pressed, withButtons);
}
