/*
 * Checks how the facts of a session turn into a window system, a Qt platform name and a source of
 * window information. Two tests are tables: each row holds hand-made facts and the choice expected
 * from them, and the row's description labels a failure. The test between them uses a real X
 * server instead, pointing DISPLAY at it for a hundred rounds of check, connect and disconnect,
 * then putting back the earlier value.
 */
#include "platform/linux/LinuxPlatform.h"
#include "platform/linux/Session.h"
#include "support/Xvfb.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

using Session::WindowSystem;

// One row of the table below. The facts are brace-initialised by position: the platform the user
// asks for, the announced session type, whether Wayland is reachable, whether X is. Reordering the
// members of Session::Facts would change what the rows mean, and two adjacent bools would swap
// without a compile error.
struct Case {
    const char *what;
    Session::Facts facts;
    WindowSystem system;
    // Empty where the user already named a platform, or where no display answers; otherwise the Qt
    // platform that goes with the chosen system.
    QByteArray platform;
    // Not the same question as system. An announced Wayland session whose compositor is gone uses
    // X for its windows, yet still expects false here; with nothing announced, a reachable Wayland
    // is enough for false.
    bool x11Session;
};

TEST(Session, ChoosesTheWindowSystemAndWhetherTheXServerSeesEveryWindow)
{
    // With "wayland;xcb" and only X reachable, the first entry is passed over and the second gives
    // x11. Offscreen gives other while some display is reachable, but none when there is neither.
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
    // xcb_connect with a null name takes the server from DISPLAY, so the connection made in each
    // round goes to this Xvfb.
    qputenv("DISPLAY", xvfb.display());
    int refused = 0;
    const int rounds = 100;
    for (int round = 0; round < rounds; ++round) {
        // The last round's reset may still be under way.
        Session::Facts facts;
        const QDeadlineTimer deadline(10000);
        // Only the check is retried, to outlast the reset from the round before. The connection
        // after it gets a single try, since a refusal there is what the test counts.
        while (!(facts = Session::currentFacts()).x11Reachable && !deadline.hasExpired())
            QThread::msleep(1);
        ASSERT_TRUE(facts.x11Reachable) << "round " << round;
        xcb_connection_t *next = xcb_connect(nullptr, nullptr);
        // xcb_connect reports failure through the connection's error state, not a null pointer, so
        // even a refused one has to be disconnected.
        refused += xcb_connection_has_error(next) != 0;
        // The order matters: facts stay alive until the new connection has been made, and are
        // dropped before it closes. The server is then left without clients, which sets up the
        // next round.
        facts = {};
        xcb_disconnect(next);
    }
    EXPECT_EQ(refused, 0) << "of " << rounds << " connections right after the check";
    qputenv("DISPLAY", display);
}

// The whole choice of backends, from the facts of a session alone: which window system the tray
// and windows go to, and what tells which window is in front.
TEST(LinuxPlatform, ChoosesTheBackendsOfTheSession)
{
    using Source = LinuxPlatform::WindowSource;
    // The system and the window source are separate expectations: under sway with xcb requested,
    // windows go to X11 while sway still tells which one is in front.
    struct BackendCase {
        const char *what;
        Session::Facts facts;
        WindowSystem system;
        Source source;
        const char *windowSource;
    };
    // Assigns members by name, so the rows don't depend on their order in Session::Facts; most
    // rows can leave out the sway socket and the desktop.
    const auto facts = [](const char *qpa, const char *type, bool wayland, bool x11, const char *sway = "",
                          const char *desktop = "") {
        Session::Facts made;
        made.currentDesktop = desktop;
        made.qpaPlatform = qpa;
        made.sessionType = type;
        made.waylandReachable = wayland;
        made.x11Reachable = x11;
        made.swaySocket = sway;
        return made;
    };
    // Desktop names match as whole entries of a colon-separated list: "Custom:KDE" gives KWin,
    // "KDEish" gives nothing. Sway's socket wins over the desktop name, but not over an X11
    // session.
    const BackendCase cases[] = {
        {"an X11 session", facts("", "x11", false, true), WindowSystem::x11, Source::x11, "X11"},
        {"X alone, unannounced", facts("", "", false, true), WindowSystem::x11, Source::x11, "X11"},
        {"an X11 session whose SWAYSOCK is left over", facts("", "x11", false, true, "/run/sway.sock"),
         WindowSystem::x11, Source::x11, "X11"},
        {"sway", facts("", "wayland", true, true, "/run/sway.sock"), WindowSystem::wayland, Source::sway, "sway"},
        {"sway, unannounced, without Xwayland", facts("", "", true, false, "/run/sway.sock"), WindowSystem::wayland,
         Source::sway, "sway"},
        {"sway with windows on Xwayland by the user's choice", facts("xcb", "wayland", true, true, "/run/sway.sock"),
         WindowSystem::x11, Source::sway, "sway"},
        {"Wayland without a compositor that tells", facts("", "wayland", true, true), WindowSystem::wayland, Source::none,
         ""},
        {"headless", facts("", "", false, false), WindowSystem::none, Source::none, ""},
        {"headless with sway's socket", facts("", "wayland", false, false, "/run/sway.sock"), WindowSystem::none,
         Source::sway, "sway"},
        {"offscreen on an X server", facts("offscreen", "x11", false, true), WindowSystem::other, Source::none, ""},
        {"Plasma on Wayland", facts("", "wayland", true, true, "", "KDE"), WindowSystem::wayland, Source::kwin, "KWin"},
        {"Plasma on X11: the X server sees every window", facts("", "x11", false, true, "", "KDE"), WindowSystem::x11,
         Source::x11, "X11"},
        {"a desktop list that names KDE second", facts("", "wayland", true, false, "", "Custom:KDE"),
         WindowSystem::wayland, Source::kwin, "KWin"},
        {"a desktop whose name only starts with KDE", facts("", "wayland", true, false, "", "KDEish"),
         WindowSystem::wayland, Source::none, ""},
        {"GNOME on Wayland", facts("", "wayland", true, true, "", "GNOME"), WindowSystem::wayland, Source::gnomeShell,
         "GNOME Shell"},
        {"Ubuntu's GNOME", facts("", "wayland", true, true, "", "ubuntu:GNOME"), WindowSystem::wayland,
         Source::gnomeShell, "GNOME Shell"},
        {"GNOME on X11: the X server sees every window", facts("", "x11", false, true, "", "GNOME"),
         WindowSystem::x11, Source::x11, "X11"},
        {"sway's socket wins over a desktop name", facts("", "wayland", true, false, "/run/sway.sock", "KDE"),
         WindowSystem::wayland, Source::sway, "sway"},
    };
    for (const BackendCase &c : cases) {
        const LinuxPlatform::Backends chosen = LinuxPlatform::chooseBackends(c.facts);
        EXPECT_EQ(chosen.display.system, c.system) << c.what;
        EXPECT_EQ(chosen.windowSource, c.source) << c.what;
        // What the service says of its sources and what --explain says are the same choice.
        LinuxPlatform forced(chosen);
        EXPECT_EQ(forced.windowSource(), QString::fromUtf8(c.windowSource)) << c.what;
        // Offscreen counts as having windows too; only none expects false.
        EXPECT_EQ(forced.chooseDisplay().windows, c.system != WindowSystem::none) << c.what;
        EXPECT_EQ(forced.chooseDisplay().qtPlatform, chosen.display.platform) << c.what;
    }
}

} // namespace
