/*
 * Passes focus between programs through xdg-activation, on the Wayland connection Qt already has.
 * forQtConnection makes a private event queue and binds the activation global on it; activate
 * spends a token on a window, and launchToken obtains one for a program about to start. Replies
 * are waited for on the private queue, so waiting does not dispatch the events of Qt's own queues.
 * The display belongs to Qt and is never closed here.
 */
#include "platform/linux/WaylandDisplayServer.h"

#include <QGuiApplication>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

#include <wayland-client.h>

#include "xdg-activation-v1-client-protocol.h"

#include <cstring>

namespace {

QPlatformNativeInterface *qtWayland()
{
    // The resource names asked for below are those of Qt's Wayland plugin, and their results are
    // cast without a check of type, so other platforms get null.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return nullptr;
    return QGuiApplication::platformNativeInterface();
}

wl_surface *surfaceOf(QWindow &window)
{
    QPlatformNativeInterface *native = qtWayland();
    return native ? static_cast<wl_surface *>(native->nativeResourceForWindow("surface", &window)) : nullptr;
}

// Called once for each global the compositor offers. The data pointer is the address of the
// caller's activation variable, which stays null when the interface is not offered.
void announced(void *data, wl_registry *registry, uint32_t name, const char *interface, uint32_t)
{
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0)
        *static_cast<xdg_activation_v1 **>(data) =
            static_cast<xdg_activation_v1 *>(wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

// libwayland calls listeners through this table and aborts on a null entry, so the event needs a
// function even though nothing is done with it.
void withdrawn(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kRegistryListener{announced, withdrawn};

struct TokenAnswer {
    QString token;
    bool done = false;
};

void tokenDone(void *data, xdg_activation_token_v1 *, const char *token)
{
    auto *answer = static_cast<TokenAnswer *>(data);
    answer->token = QString::fromUtf8(token);
    answer->done = true;
}

const xdg_activation_token_v1_listener kTokenListener{tokenDone};

// A compositor answers a commit on its next turn; one that has not after a few round trips will
// not.
constexpr int kRoundTrips = 4;

} // namespace

std::unique_ptr<WaylandDisplayServer> WaylandDisplayServer::forQtConnection()
{
    QPlatformNativeInterface *native = qtWayland();
    auto *display = native ? static_cast<wl_display *>(native->nativeResourceForIntegration("wl_display")) : nullptr;
    if (!display)
        return nullptr;
    wl_event_queue *queue = wl_display_create_queue(display);
    // The wrapper has the private queue from the start, and the registry made through it inherits
    // that queue. Setting the queue on the registry afterwards would leave a moment in which
    // another thread could dispatch its events on the default queue.
    auto *wrapped = static_cast<wl_display *>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy *>(wrapped), queue);
    wl_registry *registry = wl_display_get_registry(wrapped);
    xdg_activation_v1 *activation = nullptr;
    wl_registry_add_listener(registry, &kRegistryListener, &activation);
    // When this returns, the globals have been announced and activation has its final value.
    wl_display_roundtrip_queue(display, queue);
    // The listener points at a local variable, so the registry must be gone before this function
    // returns. The bound activation object lives on without it.
    wl_registry_destroy(registry);
    wl_proxy_wrapper_destroy(wrapped);
    // Without xdg-activation the compositor still places the windows; only the focus hand-offs
    // are missing.
    return std::unique_ptr<WaylandDisplayServer>(new WaylandDisplayServer(display, queue, activation));
}

WaylandDisplayServer::WaylandDisplayServer(wl_display *display, wl_event_queue *queue, xdg_activation_v1 *activation)
    : m_display(display), m_queue(queue), m_activation(activation)
{
}

WaylandDisplayServer::~WaylandDisplayServer()
{
    // Objects attached to a queue must be destroyed before the queue is; the flush between sends
    // the destroy request.
    if (m_activation)
        xdg_activation_v1_destroy(m_activation);
    wl_display_flush(m_display);
    wl_event_queue_destroy(m_queue);
}

void WaylandDisplayServer::activate(QWindow &window, const QString &token)
{
    wl_surface *surface = surfaceOf(window);
    if (token.isEmpty() || !surface || !m_activation)
        return;
    xdg_activation_v1_activate(m_activation, token.toUtf8().constData(), surface);
    // Requests are only buffered until a flush; without it the activation would wait for the next
    // time something else writes to the connection.
    wl_display_flush(m_display);
}

QString WaylandDisplayServer::launchToken(QWindow &window, quint32)
{
    QPlatformNativeInterface *native = qtWayland();
    if (!native || !m_activation)
        return {};
    xdg_activation_token_v1 *request = xdg_activation_v1_get_activation_token(m_activation);
    TokenAnswer answer;
    xdg_activation_token_v1_add_listener(request, &kTokenListener, &answer);
    // The serial of the user's last input tells the compositor the launch is the user's doing; a
    // serial it never sent makes it refuse the token, so none is given when there was no input.
    const auto serial = quint32(quintptr(native->nativeResourceForIntegration("serial")));
    auto *seat = static_cast<wl_seat *>(native->nativeResourceForIntegration("wl_seat"));
    if (serial != 0 && seat)
        xdg_activation_token_v1_set_serial(request, serial, seat);
    if (wl_surface *surface = surfaceOf(window))
        xdg_activation_token_v1_set_surface(request, surface);
    // The serial and the surface must be set before the commit, which completes the request and
    // asks for the token.
    xdg_activation_token_v1_commit(request);
    // Blocks for up to four round trips and stops at the first one that brings the token, or on a
    // connection error. Without an answer the returned token is empty, which activate ignores.
    for (int i = 0; i < kRoundTrips && !answer.done; ++i) {
        if (wl_display_roundtrip_queue(m_display, m_queue) < 0)
            break;
    }
    // The listener writes to the local answer, so the request is destroyed before that goes out of
    // scope.
    xdg_activation_token_v1_destroy(request);
    wl_display_flush(m_display);
    return answer.token;
}
