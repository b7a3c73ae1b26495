// Runs on a private X server (see CMakeLists.txt) with a tray that embeds icons, clicked through
// the X server the way a user clicks.
#include "menubar/MenuBarManager.h"
#include "platform/linux/X11DisplayServer.h"
#include "menubar/PanelPlacement.h"
#include "menubar/PanelWindow.h"
#include "MenuBarFixture.h"
#include "support/FreshProcess.h"
#include "X11Clicks.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QThread>

#include <gtest/gtest.h>

namespace {

class Tray {
public:
    Tray()
    {
        // In the middle of the top edge, so that the panel is placed by the formula alone.
        m_process.start("trayer", {"--edge", "top", "--align", "center", "--widthtype", "request",
                                   "--height", "24", "--SetDockType", "true"});
    }
    ~Tray()
    {
        m_process.kill();
        m_process.waitForFinished();
    }
    bool started() { return m_process.waitForStarted(); }

private:
    QProcess m_process;
};

TEST(XEmbedTray, ClicksOnTheIconOpenAndCloseThePanelBelowIt)
{
    // Qt picks its tray (the X one or the bus one) once for the process.
    if (rerunInFreshProcess())
        return;
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    Tray tray;
    ASSERT_TRUE(tray.started()) << "trayer is needed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }));

    MenuBarFixture f;
    FakeScheduler scheduler;
    MenuBarManager manager(f.services, f.engine, scheduler, [] {}, f.settingsContent);
    // The X server tells where the pointer is, as in the running program.
    const std::unique_ptr<X11DisplayServer> display = X11DisplayServer::forQtConnection();
    manager.setDisplayServer(display.get());
    manager.setup();
    QSystemTrayIcon *item = manager.trayIcon();
    ASSERT_TRUE(waitUntil([&] { return item->geometry().isValid() && item->geometry().top() >= 0; }));
    waitUntil([] { return false; }, 300); // the tray settles its layout
    const QRect icon = item->geometry();

    click(icon.center());
    ASSERT_TRUE(waitUntil([&] { return manager.panel() && manager.panel()->isVisible(); }));
    PanelWindow &panel = *manager.panel();
    ASSERT_TRUE(settlesAt(panel, true));
    EXPECT_EQ(panel.geometry().topLeft(), panelTopLeft(QRectF(icon), panel.size()));
    EXPECT_EQ(panel.geometry().top(), icon.top() + icon.height() + kPanelGap);

    click(icon.center());
    EXPECT_TRUE(settlesAt(panel, false)) << "a click on the icon closes the panel";
    click(icon.center());
    EXPECT_TRUE(settlesAt(panel, true)) << "and the next one opens it again";
    click(QPoint(100, 700));
    EXPECT_TRUE(settlesAt(panel, false)) << "a click elsewhere closes it";
}

} // namespace
