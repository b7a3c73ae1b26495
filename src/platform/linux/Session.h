#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// The desktop session the program runs in: which window system there is, and what answers.
namespace Session {

// `other`: a platform of Qt's that needs neither, such as offscreen, chosen by QT_QPA_PLATFORM.
enum class WindowSystem { none, x11, wayland, other };

// What the choice of window system rests on: the environment and which displays answer.
struct Facts {
    QByteArray qpaPlatform; // QT_QPA_PLATFORM: the user's own choice of Qt platform
    QByteArray sessionType; // XDG_SESSION_TYPE
    bool waylandReachable = false;
    bool x11Reachable = false;
    QByteArray swaySocket;  // SWAYSOCK: sway, or another compositor that speaks i3's IPC
    QByteArray currentDesktop; // XDG_CURRENT_DESKTOP: the desktops the session is, ':' between
    // The connection that found the X server, open until this is reset: a server whose last
    // client leaves resets, and refuses connections for a moment, so the check must not leave
    // before Qt has connected.
    std::shared_ptr<void> x11Held;
};

struct DisplayChoice {
    WindowSystem system = WindowSystem::none;
    // The Qt platform to ask for; empty when QT_QPA_PLATFORM already says which.
    QByteArray platform;
};

// Where the tray and windows go. QT_QPA_PLATFORM wins when its platform's display answers;
// otherwise Wayland when a compositor answers (XDG_SESSION_TYPE=x11 prefers the X server),
// else X11, else none: routing without windows.
DisplayChoice chooseDisplay(const Facts &facts);
// Whether the X server sees every window of the session, so that its active window is the one
// in front. On a Wayland session it knows only Xwayland's windows.
bool isX11Session(const Facts &facts);

// The facts of this process's session. Asked before the GUI application object exists, because
// that one aborts the process when it finds no display.
Facts currentFacts();

// SIGTERM, SIGINT and SIGHUP (logout, kill, a closed terminal) call `quit` on the event loop, so
// the program's termination steps run.
void quitOnTerminationSignals(std::function<void()> quit);

} // namespace Session
