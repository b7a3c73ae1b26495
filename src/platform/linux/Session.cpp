/*
 * Gathers what is known of the session's displays, picks a window system from it and turns
 * termination signals into a callback on the event loop. currentFacts does the probing, reading
 * the environment and trying both displays, while chooseDisplay and isX11Session are pure
 * functions of the Facts they get. The signal part is separate: its handler and its notifier share
 * only the global socket pair.
 */
#include "platform/linux/Session.h"

#include "platform/linux/UnixSocket.h"

#include <QCoreApplication>
#include <QList>
#include <QSocketNotifier>

#include <csignal>
#include <optional>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

int g_signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; the event loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
}

// WAYLAND_DISPLAY is a socket name in XDG_RUNTIME_DIR, or a path of its own.
QByteArray waylandSocketPath()
{
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() || display.startsWith('/'))
        return display;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    return runtime.isEmpty() ? QByteArray() : runtime + '/' + display;
}

bool unixSocketAnswers(const QByteArray &path)
{
    const int fd = connectUnixSocket(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The open connection when the X server answers, else none.
std::shared_ptr<void> x11Connection()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {};
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection)
        return {};
    // xcb_connect returns an object even when it fails, and that too must be disconnected. The
    // deleter does so on both paths: at once when the error check drops the pointer, otherwise
    // when the last holder lets go.
    std::shared_ptr<void> held(connection, [](void *open) { xcb_disconnect(static_cast<xcb_connection_t *>(open)); });
    return xcb_connection_has_error(connection) == 0 ? held : nullptr;
}

} // namespace

Session::Facts Session::currentFacts()
{
    std::shared_ptr<void> x11 = x11Connection();
    // Noted before the pointer is moved into the facts, which leaves x11 empty.
    const bool x11Reachable = bool(x11);
    Facts facts;
    facts.qpaPlatform = qgetenv("QT_QPA_PLATFORM");
    facts.sessionType = qgetenv("XDG_SESSION_TYPE");
    facts.waylandReachable = unixSocketAnswers(waylandSocketPath());
    facts.x11Reachable = x11Reachable;
    facts.x11Held = std::move(x11);
    facts.swaySocket = qgetenv("SWAYSOCK");
    facts.currentDesktop = qgetenv("XDG_CURRENT_DESKTOP");
    return facts;
}

void Session::quitOnTerminationSignals(std::function<void()> quit)
{
    // The read end is -1 until the first successful call, so later calls keep the first callback
    // and install nothing.
    if (g_signalPipe[0] >= 0)
        return;
    // Non-blocking on both ends: the handler must not hang on a full buffer, and the draining loop
    // needs a read that fails when nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char buffer[16];
        // Emptied before the callback, so several signals that arrived together lead to one call
        // of quit.
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        quit();
    });
    // Installed last, when the pair is open and the notifier is listening. If socketpair failed,
    // the signals keep the handling they had.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

namespace Session {


namespace {

// Qt tries a QT_QPA_PLATFORM list such as "wayland;xcb" in order; names other than these two
// need no display of either kind to be judged by.
std::optional<WindowSystem> namedSystem(const QByteArray &platform)
{
    // A prefix, so that variants such as wayland-egl count as Wayland too.
    if (platform.startsWith("wayland"))
        return WindowSystem::wayland;
    if (platform == "xcb")
        return WindowSystem::x11;
    return std::nullopt;
}

bool reachable(WindowSystem system, const Facts &facts)
{
    return system == WindowSystem::wayland ? facts.waylandReachable : facts.x11Reachable;
}

} // namespace

DisplayChoice chooseDisplay(const Facts &facts)
{
    if (!facts.qpaPlatform.isEmpty()) {
        // With "wayland;xcb" and only the X server answering, the first name is passed over and
        // the second gives x11. A name of another kind ends the search where it stands.
        for (const QByteArray &name : facts.qpaPlatform.split(';')) {
            const std::optional<WindowSystem> system = namedSystem(name.trimmed());
            if (!system)
                // offscreen, vnc and the like, as long as the session has a display at all.
                return {facts.x11Reachable || facts.waylandReachable ? WindowSystem::other : WindowSystem::none, {}};
            if (reachable(*system, facts))
                return {*system, {}};
        }
        // Every name listed needs a display that does not answer, so the result is none, even if a
        // display that was not named does.
        return {};
    }
    const bool preferX11 = facts.sessionType == "x11";
    // When both answer, a session type of x11 gives xcb and any other value gives wayland. If only
    // Wayland answers, it is taken whatever the type says.
    if (facts.waylandReachable && !(preferX11 && facts.x11Reachable))
        return {WindowSystem::wayland, QByteArrayLiteral("wayland")};
    if (facts.x11Reachable)
        return {WindowSystem::x11, QByteArrayLiteral("xcb")};
    return {};
}

bool isX11Session(const Facts &facts)
{
    if (facts.sessionType == "x11")
        return true;
    if (facts.sessionType == "wayland")
        return false;
    // For an unset type or one such as tty, the reachable compositor decides; with no display at
    // all this gives true.
    return !facts.waylandReachable;
}

} // namespace Session
