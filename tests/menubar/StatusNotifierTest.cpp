// Runs on a private X server and session bus of its own (see CMakeLists.txt), where a minimal
// tray host's watcher stands in for the desktop's.
#include "menubar/MenuBarManager.h"
#include "platform/linux/X11DisplayServer.h"
#include "menubar/PanelWindow.h"
#include "MenuBarFixture.h"
#include "support/FreshProcess.h"
#include "support/StatusNotifierWatcher.h"
#include "support/Wait.h"

#include <QCursor>
#include <QGuiApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

// Reads an array of (width, height, ARGB bytes) and returns how many well-formed ones it held.
int readPixmaps(const QDBusArgument &argument)
{
    int count = 0;
    argument.beginArray();
    while (!argument.atEnd()) {
        int width = 0, height = 0;
        QByteArray argb;
        argument.beginStructure();
        argument >> width >> height >> argb;
        argument.endStructure();
        if (width > 0 && argb.size() == width * height * 4)
            ++count;
    }
    argument.endArray();
    return count;
}

TEST(StatusNotifierItem, RegistersWithTheWatcherAndActivateTogglesThePanel)
{
    // Qt picks its tray (the X one or the bus one) once for the process.
    if (rerunInFreshProcess())
        return;
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    StatusNotifierWatcherThread host;
    ASSERT_TRUE(host.startServing());

    MenuBarFixture f;
    FakeScheduler scheduler;
    MenuBarManager manager(f.services, f.engine, scheduler, [] {}, f.settingsContent);
    // The X server tells where the pointer is, as in the running program.
    const std::unique_ptr<X11DisplayServer> display = X11DisplayServer::forQtConnection();
    manager.setDisplayServer(display.get());
    EXPECT_TRUE(QSystemTrayIcon::isSystemTrayAvailable());
    manager.setup();
    ASSERT_TRUE(waitUntil([&] { return !host.watcher()->items().isEmpty(); }));
    const QString item = host.watcher()->items().first();

    // The host calls the item the way a tray does: from its own connection, without blocking.
    QDBusConnection tray = QDBusConnection::connectToBus(QDBusConnection::SessionBus, "tray");
    const auto call = [&](const QString &interface, const QString &method, const QVariantList &args) {
        QDBusMessage message = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", interface, method);
        message.setArguments(args);
        return tray.asyncCall(message);
    };
    const auto property = [&](const char *name) {
        QDBusPendingCall pending = call("org.freedesktop.DBus.Properties", "Get",
                                        {"org.kde.StatusNotifierItem", QString::fromUtf8(name)});
        EXPECT_TRUE(waitUntil([&] { return pending.isFinished(); })) << name;
        const QList<QVariant> reply = pending.reply().arguments();
        return reply.isEmpty() ? QVariant() : reply.first().value<QDBusVariant>().variant();
    };
    EXPECT_EQ(property("Status").toString(), "Active");
    // The tool tip: icon name, icon pixmaps, title, description.
    const QDBusArgument toolTip = property("ToolTip").value<QDBusArgument>();
    QString iconName, title, description;
    toolTip.beginStructure();
    toolTip >> iconName;
    readPixmaps(toolTip);
    toolTip >> title >> description;
    toolTip.endStructure();
    EXPECT_EQ(title, "Pathwick");
    // Our icon travels as pixmaps of the sizes hosts ask for.
    EXPECT_GT(readPixmaps(property("IconPixmap").value<QDBusArgument>()), 0);
    // The icon's rectangle is unknown to a StatusNotifierItem, so the panel hangs from the pointer.
    EXPECT_FALSE(manager.trayIcon()->geometry().isValid());
    QCursor::setPos(400, 100);

    const auto activate = [&] { call("org.kde.StatusNotifierItem", "Activate", {400, 10}); };
    activate();
    ASSERT_TRUE(waitUntil([&] { return manager.panel() && manager.panel()->isVisible(); }));
    EXPECT_EQ(manager.panel()->geometry().topLeft(), QPoint(400 - 145, 100 + 6));
    activate();
    EXPECT_TRUE(waitUntil([&] { return !manager.panel()->isVisible(); }));
    QDBusConnection::disconnectFromBus("tray");
}

} // namespace
