/*
 * Checks the choice of a window system in two ways: as a function of given facts, and live against
 * a bare X server. The table hands each set of facts to chooseDisplay and isX11Session and
 * compares both answers. The second test points DISPLAY at an Xvfb of its own and repeats one
 * sequence: gather the facts, connect, and only then let go of the facts.
 */
#include "platform/Session.h"
#include "support/Xvfb.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using Session::WindowSystem;

struct Case {
    const char *what;
    // In the rows the facts are, in order, the platform the user asks for, the announced session
    // type, whether a compositor answers and whether an X server answers.
    Session::Facts facts;
    WindowSystem system;
    // Empty in the rows where the user names a platform or nothing answers.
    QByteArray platform;
    // Not the same as system being x11: when the announced Wayland compositor is gone, X is chosen
    // but this stays false, and when nothing answers it is true.
    bool x11Session;
};

TEST(Session, ChoosesTheWindowSystemAndWhetherTheXServerSeesEveryWindow)
{
    const Case cases[] = {
        {"nothing answers", {"", "", false, false}, WindowSystem::none, "", true},
        {"X alone", {"", "", false, true}, WindowSystem::x11, "xcb", true},
        {"sway without Xwayland, unannounced", {"", "", true, false}, WindowSystem::wayland, "wayland", false},
        {"a Wayland session with Xwayland", {"", "wayland", true, true}, WindowSystem::wayland, "wayland", false},
        {"Wayland reachable but not announced, with X", {"", "", true, true}, WindowSystem::wayland, "wayland", false},
        {"an X11 session that also has a compositor", {"", "x11", true, true}, WindowSystem::x11, "xcb", true},
        {"announced Wayland whose compositor is gone", {"", "wayland", false, true}, WindowSystem::x11, "xcb", false},
        {"the user asks for xcb on Wayland", {"xcb", "wayland", true, true}, WindowSystem::x11, "", false},
        {"the user asks for xcb with no X", {"xcb", "wayland", true, false}, WindowSystem::none, "", false},
        {"the user's list, first one down", {"wayland;xcb", "", false, true}, WindowSystem::x11, "", true},
        {"the user asks for wayland-egl", {"wayland-egl", "", true, false}, WindowSystem::wayland, "", false},
        {"offscreen with a display", {"offscreen", "", false, true}, WindowSystem::other, "", true},
        {"offscreen on Wayland", {"offscreen", "", true, false}, WindowSystem::other, "", false},
        {"offscreen with no display", {"offscreen", "", false, false}, WindowSystem::none, "", true},
    };
    for (const Case &c : cases) {
        const Session::DisplayChoice choice = Session::chooseDisplay(c.facts);
        EXPECT_EQ(choice.system, c.system) << c.what;
        EXPECT_EQ(choice.platform, c.platform) << c.what;
        EXPECT_EQ(Session::isX11Session(c.facts), c.x11Session) << c.what;
    }
}

// An X server with no clients left resets and refuses connections for a moment. The display check
// is often a bare server's only client, and Qt connects right after it: the check must not leave
// first. Each round starts from a server with no clients.
TEST(Session, TheDisplayCheckLeavesAnXServerWithNoOtherClientAnsweringTheConnectionAfterIt)
{
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    const QByteArray display = qgetenv("DISPLAY");
    qputenv("DISPLAY", xvfb.display());
    int refused = 0;
    const int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        // The last round's reset may still be under way.
        Session::Facts facts;
        const QDeadlineTimer deadline(10000);
        // Each try replaces the facts, so the ones that end the loop come from the last check, and
        // they stay alive until after the connection below.
        while (!(facts = Session::currentFacts()).x11Reachable && !deadline.hasExpired())
            QThread::msleep(1);
        ASSERT_TRUE(facts.x11Reachable) << "round " << round;
        xcb_connection_t *next = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails, so the error has to be asked for, and
        // the object still needs xcb_disconnect.
        refused += xcb_connection_has_error(next) != 0;
        facts = {};
        xcb_disconnect(next);
    }
    EXPECT_EQ(refused, 0) << "of " << rounds << " connections right after the check";
    qputenv("DISPLAY", display);
}

} // namespace
