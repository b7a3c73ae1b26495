// Runs on a private X server (see CMakeLists.txt) with another program's window beside the
// panel, clicked through the X server the way a user clicks.
#include "menubar/MenuBarManager.h"
#include "platform/linux/X11DisplayServer.h"
#include "menubar/PanelWindow.h"
#include "MenuBarFixture.h"
#include "support/FreshProcess.h"
#include "X11Clicks.h"
#include "platform/linux/X11PointerWatch.h"

#include <QGuiApplication>
#include <QProcess>

#include <gtest/gtest.h>

TEST(PanelClicks, AClickElsewhereClosesThePanelAndStillReachesItsTarget)
{
    // Qt picks its tray (the X one or the bus one) once for the process.
    if (rerunInFreshProcess())
        return;
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    // A window of another program that writes down each button press it receives.
    QProcess xev;
    xev.start("stdbuf", {"-oL", "xev", "-geometry", "300x300+800+200", "-event", "button"});
    ASSERT_TRUE(xev.waitForStarted()) << "xev is needed (scripts/install-deps.sh installs x11-utils)";
    ASSERT_EQ(QProcess::execute("xdotool", {"search", "--sync", "--name", "^Event Tester$"}), 0);

    MenuBarFixture f;
    const std::unique_ptr<X11PointerWatch> watch = X11PointerWatch::forQtConnection();
    ASSERT_NE(watch, nullptr);
    f.services.pointerWatch = watch.get();
    FakeScheduler scheduler;
    MenuBarManager manager(f.services, f.engine, scheduler, [] {}, f.settingsContent);
    // The X server tells where the pointer is, as in the running program.
    const std::unique_ptr<X11DisplayServer> display = X11DisplayServer::forQtConnection();
    manager.setDisplayServer(display.get());
    manager.setup();
    moveTo(QPoint(200, 100));
    manager.togglePanel();
    ASSERT_TRUE(waitUntil([&] { return manager.panel() && manager.panel()->isVisible(); }));
    PanelWindow &panel = *manager.panel();
    ASSERT_TRUE(panel.passesClicksThrough()) << "the X server's X Input extension watches presses";
    ASSERT_TRUE(settlesAt(panel, true));
    ASSERT_FALSE(panel.geometry().intersects(QRect(800, 200, 300, 300)));

    // A press inside the panel, on its header, leaves it open.
    click(panel.geometry().topLeft() + QPoint(panel.width() / 2, 14));
    EXPECT_TRUE(settlesAt(panel, true));

    // What the other window wrote down.
    QString noted;
    const auto presses = [&] {
        noted += QString::fromLocal8Bit(xev.readAllStandardOutput());
        return noted.count(QStringLiteral("ButtonPress event"));
    };
    EXPECT_EQ(presses(), 0);
    click(QPoint(950, 350));
    EXPECT_TRUE(settlesAt(panel, false)) << "a click elsewhere closes the panel";
    EXPECT_TRUE(waitUntil([&] { return presses() == 1; })) << "and the other window got it: " << noted.toStdString();

    // The next opening takes the keyboard: Escape closes the panel.
    moveTo(QPoint(200, 100));
    manager.togglePanel();
    ASSERT_TRUE(settlesAt(panel, true));
    ASSERT_TRUE(waitUntil([&] { return panel.isActiveWindow(); }));
    QProcess::execute("xdotool", {"key", "Escape"});
    EXPECT_TRUE(settlesAt(panel, false));

    xev.kill();
    xev.waitForFinished();
    manager.teardown();
}
