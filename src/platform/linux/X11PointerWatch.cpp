#include "platform/linux/X11PointerWatch.h"

#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <QCursor>

#include <cstdlib>

#include <xcb/xinput.h>

std::unique_ptr<X11PointerWatch> X11PointerWatch::forQtConnection()
{
    const std::optional<X11Connection::Display> display = X11Connection::ofQt();
    if (!display)
        return nullptr;
    return std::make_unique<X11PointerWatch>(display->connection, display->root);
}

X11PointerWatch::X11PointerWatch(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection), m_root(root)
{
}

X11PointerWatch::~X11PointerWatch()
{
    stop();
}

bool X11PointerWatch::start()
{
    if (m_started)
        return true;
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_input_id);
    if (!extension || !extension->present)
        return false;
    // The server refuses a lower version than one asked for before on the same connection, and
    // Qt asks for 2.4 on it; the answer is the lower of that and the server's.
    xcb_generic_error_t *error = nullptr;
    X11Connection::Reply<xcb_input_xi_query_version_reply_t> version(xcb_input_xi_query_version_reply(
        m_connection, xcb_input_xi_query_version(m_connection, 2, 4), &error));
    std::free(error);
    if (!version || version->major_version < 2)
        return false;
    m_opcode = extension->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
    select(true);
    m_started = true;
    return true;
}

void X11PointerWatch::stop()
{
    if (!m_started)
        return;
    m_started = false;
    select(false);
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

void X11PointerWatch::select(bool on)
{
    // Raw events are only ever selected on the root window; for the master devices, so that
    // each press comes once. Qt's own selection on the root is for all devices and stays.
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, on ? uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS) : 0};
    xcb_input_xi_select_events(m_connection, m_root, 1, &mask.head);
    xcb_flush(m_connection);
}

bool X11PointerWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (!m_started || eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != XCB_GE_GENERIC)
        return false;
    const auto *generic = static_cast<const xcb_ge_generic_event_t *>(message);
    if (generic->extension != m_opcode || generic->event_type != XCB_INPUT_RAW_BUTTON_PRESS)
        return false;
    const auto *press = static_cast<const xcb_input_raw_button_press_event_t *>(message);
    // Buttons 4 to 7 are the wheel's turns, which close nothing.
    if (press->detail >= 1 && press->detail <= 3)
        QMetaObject::invokeMethod(this, [this] { Q_EMIT pressed(QCursor::pos()); }, Qt::QueuedConnection);
    // Qt asked for no raw events and has no use for them.
    return true;
}
