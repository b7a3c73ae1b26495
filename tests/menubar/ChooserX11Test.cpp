// The chooser on a real X server: which links it asks for (Shift read from the server), and
// how it comes to the front under a window manager that refuses windows without the user's time.
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "MenuBarFixture.h"
#include "platform/linux/X11DisplayServer.h"
#include "support/QtPrinters.h"
#include "support/StandInWindowManager.h"
#include "support/Wait.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QProcess>
#include <QRegularExpression>
#include <QWindow>

#include <gtest/gtest.h>

#include <xcb/xcb.h>

namespace {

// Runs xdotool and waits for it to end. QProcess::execute returns a negative number when the
// program can't start or crashes, so a machine without xdotool gives false here just as a failed
// command does.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// Puts a chooser queue and its window on the connection Qt already has to the X server. Members
// are destroyed in reverse order of declaration, so the window goes before the queue it was built
// from, and both go before the display and the fixture they were given.
class ChooserOnX11 : public ::testing::Test {
protected:
    MenuBarFixture f;
    std::unique_ptr<X11DisplayServer> display = X11DisplayServer::forQtConnection();
    std::unique_ptr<ChooserQueue> queue;
    std::unique_ptr<ChooserWindow> window;

    void SetUp() override
    {
        // Has to come before the two constructions below, which dereference the pointer. A fatal
        // failure in SetUp also keeps the test body from running.
        ASSERT_TRUE(display) << "no X connection";
        queue = std::make_unique<ChooserQueue>(f.store, f.engine, f.debugStore, *display);
        window = std::make_unique<ChooserWindow>(*queue, f.detector, f.appDetector, f.workspace, *display);
        f.detector.setBrowsers({{"org.mozilla.firefox", "Firefox", {}}, {"org.chromium.Chromium", "Chromium", {}}});
        f.engine.setChooser(queue.get());
    }
    // Shift is held on the X server and not in this process, so a test that stops while it is down
    // would leave it down for the next one. Releasing a key that is already up does no harm.
    void TearDown() override { xdotool({"keyup", "shift"}); }
};

} // namespace

// Each row sets its switches, routes one link and compares the outcome: either the link waits in
// the chooser and nothing is launched, or the chooser stays hidden and one browser gets it. The
// rows share one store, queue and window, so each row must undo what it left there.
TEST_F(ChooserOnX11, TheFourWaysInAndHeadlessNever)
{
    f.store.setRules({makeRule("Ruled", "ruled.example", "ruled.Browser")});
    f.store.setFallbackBrowserID(QStringLiteral("fallback.Browser"));
    const struct {
        const char *name;
        bool fallbackAsk, trayOnce, shift, headless;
        const char *link;
        bool asked;
        QString opened;
    } cases[] = {
        {"ask every time, no rule", true, false, false, false, "https://other.example/", true, ""},
        {"ask every time, a rule", true, false, false, false, "https://ruled.example/", false, "ruled.Browser"},
        {"tray switch", false, true, false, false, "https://ruled.example/", true, ""},
        {"tray switch was for one link", false, false, false, false, "https://ruled.example/", false, "ruled.Browser"},
        {"Shift held", false, false, true, false, "https://ruled.example/", true, ""},
        {"Shift released", false, false, false, false, "https://other.example/", false, "fallback.Browser"},
        {"headless never asks", true, true, true, true, "https://other.example/", false, "fallback.Browser"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        f.store.setFallbackAsk(row.fallbackAsk);
        queue->setAskForNextLink(row.trayOnce);
        ASSERT_TRUE(xdotool({row.shift ? "keydown" : "keyup", "shift"}));
        // The key was sent by another process, so the state is polled until the server reports it.
        // Routing sooner could decide this row on the Shift state of the row before.
        ASSERT_TRUE(waitUntil([&] { return display->shiftHeld() == row.shift; }, 3000));
        // Headless is an engine without a chooser. The last row turns on all three ways of asking
        // and still expects the fallback browser.
        f.engine.setChooser(row.headless ? nullptr : queue.get());
        f.launcher.launches.clear();

        f.engine.route(linkTo(QString::fromUtf8(row.link)), {});
        EXPECT_EQ(queue->current() != nullptr, row.asked);
        EXPECT_EQ(window->isVisible(), row.asked);
        // No launch reads as an empty string, which equals the empty name in the rows that ask.
        EXPECT_EQ(f.launcher.launches.isEmpty() ? QString() : f.launcher.launches.first().bundleID, row.opened);
        // Takes the asked link off the queue. The first row asks, and the second expects current()
        // to be null again.
        queue->dismiss();
        queue->setAskForNextLink(false);
    }
}

TEST_F(ChooserOnX11, ComesToTheFrontWithTheLinksTimeAndStartsTheBrowserWithAStartupIdOfItsOwn)
{
    StandInWindowManagerProcess manager(QStringLiteral(PATHWICK_STANDIN_WM), QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(manager.ready());
    const quint32 clickTime = manager.startTime();

    f.store.setFallbackAsk(true);
    // The time travels inside the token: a clickTime of 5000 gives gio-open-1_TIME5000, and the
    // manager should then log "granted", the window's id, 1, 5000 and that same token.
    const QString token = QStringLiteral("gio-open-1_TIME%1").arg(clickTime);
    f.engine.route(linkTo("https://example.com/"), {}, token);
    ASSERT_TRUE(window->isVisible());
    const QString granted = QStringLiteral("granted %1 1 %2 %3").arg(window->winId()).arg(clickTime).arg(token);
    EXPECT_TRUE(manager.waitForRequest([&](const QString &line) { return line == granted; }))
        << manager.requests().join('\n').toStdString();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 5000))
        << "the chooser has the keyboard focus";

    // A real key press on the server picks a browser; its launch carries the press's time.
    ASSERT_TRUE(xdotool({"key", "2"}));
    ASSERT_TRUE(waitUntil([&] { return !f.launcher.launches.isEmpty(); }, 5000));
    EXPECT_EQ(f.launcher.launches.first().bundleID, "org.chromium.Chromium");
    // The browser's token must be a new one in the program's own form, not the link's token passed
    // on. The captured digits are the time of the key press, which can't be earlier than the
    // click.
    const QRegularExpressionMatch startupID = QRegularExpression(QStringLiteral("^pathwick-\\d+-chooser-\\d+_TIME(\\d+)$"))
                                                  .match(f.launcher.launches.first().activationToken);
    ASSERT_TRUE(startupID.hasMatch()) << f.launcher.launches.first().activationToken.toStdString();
    EXPECT_GE(startupID.captured(1).toUInt(), clickTime);

    // A request without the user's time is refused, as a window manager that prevents focus
    // stealing refuses it.
    const qsizetype before = manager.requests().size();
    // An empty token carries no time, so the request is logged with time 0. The last field is
    // still the link's token, which the window keeps from the earlier activation.
    display->activate(*window->windowHandle(), QString());
    EXPECT_TRUE(waitUntil([&] { return manager.requests().size() > before; }));
    EXPECT_EQ(manager.requests().last(), QStringLiteral("refused %1 1 0 %2").arg(window->winId()).arg(token));
}

// The first pointer leaves room around it, the second sits two pixels from the bottom right
// corner, where the window has to shift to fit. On a 1920 x 1080 area at the origin, right() is
// 1919 and bottom() 1079, so that pointer is at 1917, 1077.
TEST_F(ChooserOnX11, OpensAtThePointerAndStaysOnTheScreen)
{
    f.store.setFallbackAsk(true);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QPoint pointer : {QPoint(300, 200), QPoint(screen.right() - 2, screen.bottom() - 2)}) {
        SCOPED_TRACE(pointer.x());
        QCursor::setPos(pointer);
        ASSERT_TRUE(waitUntil([&] { return QCursor::pos() == pointer; }, 3000));
        f.engine.route(linkTo("https://example.com/"), {});
        ASSERT_TRUE(window->isVisible());
        const QRect placed = window->geometry();
        EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " " << placed.width() << "x" << placed.height();
        // Within its own size of the pointer, on either side.
        EXPECT_LE(std::abs(placed.center().x() - pointer.x()), placed.width());
        EXPECT_LE(std::abs(placed.center().y() - pointer.y()), placed.height());
        queue->dismiss();
    }
}

// The digits must run to the end of the token and fit 32 bits, at most 4294967295. Whatever fails
// this gives 0, the same as a token with no time in it.
TEST(StartupIDTime, IsReadFromTheEndOfTheToken)
{
    EXPECT_EQ(X11DisplayServer::timeOf("gnome-shell-1234-host-firefox-0_TIME5678"), 5678u);
    EXPECT_EQ(X11DisplayServer::timeOf("wayland-token"), 0u);
    EXPECT_EQ(X11DisplayServer::timeOf("x_TIME99999999999"), 0u) << "beyond 32 bits";
    EXPECT_EQ(X11DisplayServer::timeOf("x_TIME12y"), 0u);
}
