/*
 * Works out which application owns the active X11 window and reports when that application
 * changes. frontmostBundleID reads the window, then its process id and host name, and asks the
 * resolver for the application. After startWatchingActivations, the native event filter notices
 * changes on the root window and queues checkActiveApplication, which repeats the lookup and
 * signals only when the identifier differs from the stored one. The lookups wait for the server's
 * answers.
 */
#include "platform/linux/X11RunningApplications.h"

#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSysInfo>

#include <cstdlib>

namespace {

using X11Connection::internAtom;
template <typename T>
using XcbReply = X11Connection::Reply<T>;

// Host names compared by their first label, since one side may be fully qualified.
bool sameHost(QByteArrayView a, QByteArrayView b)
{
    // "studio.example.org" and "STUDIO" come down to "studio" and "STUDIO", which match without
    // regard to case; a name without a dot is compared whole.
    const auto firstLabel = [](QByteArrayView name) {
        const qsizetype dot = name.indexOf('.');
        return dot < 0 ? name : name.first(dot);
    };
    return firstLabel(a).compare(firstLabel(b), Qt::CaseInsensitive) == 0;
}

} // namespace

std::unique_ptr<X11RunningApplications> X11RunningApplications::forQtConnection(ProcessAppResolver resolver)
{
    const std::optional<X11Connection::Display> display = X11Connection::ofQt();
    if (!display)
        return nullptr;
    return std::make_unique<X11RunningApplications>(display->connection, display->root, std::move(resolver));
}

X11RunningApplications::X11RunningApplications(xcb_connection_t *connection, xcb_window_t root,
                                               ProcessAppResolver resolver, QObject *parent)
    : ProcessRunningApplications(std::move(resolver), parent),
      m_connection(connection),
      m_root(root),
      m_activeWindowAtom(internAtom(connection, "_NET_ACTIVE_WINDOW")),
      m_wmPidAtom(internAtom(connection, "_NET_WM_PID")),
      m_hostName(QSysInfo::machineHostName().toLocal8Bit())
{
}

std::optional<QString> X11RunningApplications::frontmostBundleID() const
{
    const std::optional<quint32> window = card32Property(m_root, m_activeWindowAtom, XCB_ATOM_WINDOW);
    if (!window || *window == XCB_WINDOW_NONE)
        return std::nullopt;
    // _NET_WM_PID is optional, and a process id from another machine means nothing here.
    const std::optional<quint32> pid = card32Property(*window, m_wmPidAtom, XCB_ATOM_CARDINAL);
    if (!pid || *pid == 0)
        return std::nullopt;
    // A window that sets no WM_CLIENT_MACHINE is taken as local; only a name that differs from
    // this host's rules its process id out.
    const QByteArray machine = stringProperty(*window, XCB_ATOM_WM_CLIENT_MACHINE);
    if (!machine.isEmpty() && !sameHost(machine, m_hostName))
        return std::nullopt;
    return resolver().bundleIDForProcess(*pid);
}

void X11RunningApplications::startWatchingActivations()
{
    if (m_watching)
        return;
    m_watching = true;
    // Add to this connection's event mask on the root window rather than replace it: Qt
    // selects its own events there.
    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        m_connection, xcb_get_window_attributes(m_connection, m_root), &error));
    std::free(error);
    // your_event_mask holds what this client itself selected, and the request below replaces that
    // mask as a whole.
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The application already in front becomes the baseline without a signal; the first signal
    // comes when a later check finds another one.
    m_activeBundleID = frontmostBundleID();
}

bool X11RunningApplications::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The top bit of response_type marks events sent by a client with SendEvent; masking it off
    // leaves the event code.
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (notify->window == m_root && notify->atom == m_activeWindowAtom && !m_checkPending) {
        // Read the new window on a later turn: no round trips inside Qt's event dispatch, and
        // a burst of changes is read once.
        m_checkPending = true;
        QMetaObject::invokeMethod(this, &X11RunningApplications::checkActiveApplication, Qt::QueuedConnection);
    }
    return false;
}

void X11RunningApplications::checkActiveApplication()
{
    // Cleared before the early return below; otherwise one check that finds the same application
    // would block all later ones.
    m_checkPending = false;
    std::optional<QString> id = frontmostBundleID();
    if (id == m_activeBundleID)
        return;
    // An unknown application is stored too but not signalled, so going from A to an unknown window
    // and back to A signals A again.
    m_activeBundleID = id;
    if (id)
        Q_EMIT applicationActivated(*id);
}

std::optional<quint32> X11RunningApplications::card32Property(xcb_window_t window, xcb_atom_t property,
                                                              xcb_atom_t type) const
{
    if (property == XCB_ATOM_NONE)
        return std::nullopt;
    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, type, 0, 1), &error));
    // A window that is already gone answers with an error, which must not reach Qt's handler.
    std::free(error);
    // For a missing property or one of another type the server replies without an error but with
    // no value, so type and length are checked before the read.
    if (!reply || reply->type != type || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
}

QByteArray X11RunningApplications::stringProperty(xcb_window_t window, xcb_atom_t property) const
{
    xcb_generic_error_t *error = nullptr;
    // The length counts units of 4 bytes, so 64 limits the value to 256 bytes; anything longer is
    // cut there.
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, property, XCB_ATOM_STRING, 0, 64), &error));
    std::free(error);
    if (!reply || reply->type != XCB_ATOM_STRING || reply->format != 8)
        return {};
    const auto *text = static_cast<const char *>(xcb_get_property_value(reply.get()));
    QByteArray value(text, xcb_get_property_value_length(reply.get()));
    // ICCCM strings may end in NUL.
    const qsizetype nul = value.indexOf('\0');
    if (nul >= 0)
        value.truncate(nul);
    return value;
}
