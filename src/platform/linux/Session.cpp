/*
 * Finds out which displays the process can reach and turns termination signals into a call on the
 * event loop. Environment variables are read as they are, while the Wayland socket and the X
 * server are tried with real connections; the X connection stays open in the returned facts. For
 * signals, the handler writes a byte to a socket pair, and a notifier on the other end runs the
 * callback.
 */
#include "platform/Session.h"

#include "platform/linux/UnixSocket.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// The notifier reads end 0 and the handler writes end 1. A negative end 0 also marks that nothing
// is installed yet.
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

// A socket file can outlive its server, so only a connection counts as an answer.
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
    // xcb_connect returns an object even when it fails, and that too must be disconnected, so it
    // is held before the error check.
    std::shared_ptr<void> held(connection, [](void *open) { xcb_disconnect(static_cast<xcb_connection_t *>(open)); });
    return xcb_connection_has_error(connection) == 0 ? held : nullptr;
}

} // namespace

Session::Facts Session::currentFacts()
{
    std::shared_ptr<void> x11 = x11Connection();
    const bool x11Reachable = bool(x11);
    return {qgetenv("QT_QPA_PLATFORM"), qgetenv("XDG_SESSION_TYPE"), unixSocketAnswers(waylandSocketPath()), x11Reachable,
            std::move(x11)};
}

void Session::quitOnTerminationSignals(std::function<void()> quit)
{
    // A second call keeps the first callback and drops the new one.
    if (g_signalPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [quit = std::move(quit)] {
        char buffer[16];
        // Empties the socket, so signals that piled up lead to one call; the non-blocking end
        // stops the loop.
        while (::read(g_signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        quit();
    });
    // The handlers come last, when the sockets and the notifier they rely on exist.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
