#include "platform/Session.h"

#include <gtest/gtest.h>

namespace {

using Session::WindowSystem;

struct Case {
    const char *what;
    Session::Facts facts;
    WindowSystem system;
    QByteArray platform;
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

} // namespace
