/*
 * Plain xcb requests on a connection that is used here but never closed. The constructor looks up
 * the atoms once, and requests whose atoms are none are skipped. A startup id ties the methods
 * together: launchToken puts the input's time at its end, timeOf reads such a time back, activate
 * hands id and time to the window manager, and startupHandled announces that the id is done with.
 * xcb only queues what is sent, so the sending methods flush before they return.
 */
#include "platform/linux/X11DisplayServer.h"

#include "platform/linux/X11Connection.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <cstring>

std::unique_ptr<X11DisplayServer> X11DisplayServer::forQtConnection()
{
    const std::optional<X11Connection::Display> display = X11Connection::ofQt();
    if (!display)
        return nullptr;
    return std::make_unique<X11DisplayServer>(display->connection, display->root);
}

X11DisplayServer::X11DisplayServer(xcb_connection_t *connection, xcb_window_t root)
    : m_connection(connection), m_root(root),
      m_activeWindowAtom(X11Connection::internAtom(connection, "_NET_ACTIVE_WINDOW")),
      m_startupIDAtom(X11Connection::internAtom(connection, "_NET_STARTUP_ID")),
      m_utf8Atom(X11Connection::internAtom(connection, "UTF8_STRING")),
      m_startupBeginAtom(X11Connection::internAtom(connection, "_NET_STARTUP_INFO_BEGIN")),
      m_startupInfoAtom(X11Connection::internAtom(connection, "_NET_STARTUP_INFO"))
{
}

// Waits for a round trip to the server, since the modifier state comes with the reply to the
// pointer query. A failed query counts as Shift not held.
bool X11DisplayServer::shiftHeld() const
{
    xcb_generic_error_t *error = nullptr;
    X11Connection::Reply<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(m_connection, xcb_query_pointer(m_connection, m_root), &error));
    // The caller owns the error xcb allocates on failure; it stays null on success, which free
    // accepts.
    std::free(error);
    return reply && (reply->mask & XCB_MOD_MASK_SHIFT);
}

quint32 X11DisplayServer::timeOf(const QString &token)
{
    static const QRegularExpression time(QStringLiteral("_TIME([0-9]{1,10})$"));
    const QRegularExpressionMatch match = time.match(token);
    bool ok = false;
    // Ten digits can exceed 32 bits: "_TIME4294967295" is taken whole, while "_TIME4294967296"
    // gives 0, as if there were no time.
    const qulonglong value = match.hasMatch() ? match.captured(1).toULongLong(&ok) : 0;
    return ok && value <= 0xffffffffu ? quint32(value) : 0;
}

void X11DisplayServer::activate(QWindow &window, const QString &token)
{
    const auto id = xcb_window_t(window.winId());
    // The property goes out before the message below. The server handles one connection's requests
    // in order, so a window manager that reacts to the message already finds the id on the window.
    if (!token.isEmpty() && m_startupIDAtom != XCB_ATOM_NONE && m_utf8Atom != XCB_ATOM_NONE) {
        const QByteArray text = token.toUtf8();
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_startupIDAtom, m_utf8Atom, 8,
                            uint32_t(text.size()), text.constData());
    }
    if (m_activeWindowAtom != XCB_ATOM_NONE) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = id;
        message.type = m_activeWindowAtom;
        message.data.data32[0] = 1; // from an application
        message.data.data32[1] = timeOf(token);
        message.data.data32[2] = XCB_WINDOW_NONE; // none of ours is active
        // Sent to the root window with the substructure masks, because that is where a window
        // manager listens for such requests.
        xcb_send_event(m_connection, 0, m_root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&message));
    }
    xcb_flush(m_connection);
}

void X11DisplayServer::startupHandled(const QString &token)
{
    if (token.isEmpty() || m_startupBeginAtom == XCB_ATOM_NONE || m_startupInfoAtom == XCB_ATOM_NONE)
        return;
    // The message of the startup-notification protocol, with the id quoted as its values may
    // be, ending in a zero byte; sent in pieces of 20 bytes, the first as _NET_STARTUP_INFO_BEGIN,
    // from a window of its own that the desktop tells senders apart by.
    QByteArray id = token.toUtf8();
    // Backslashes come first; the other way round, those just put before quotes would be doubled
    // as well.
    id.replace('\\', "\\\\").replace('"', "\\\"");
    const QByteArray message = "remove: ID=\"" + id + "\"" + '\0';
    const xcb_window_t sender = xcb_generate_id(m_connection);
    const uint32_t overrideRedirect = 1;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, sender, m_root, -100, -100, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    // An id of 30 plain bytes makes 12 + 30 + 2 = 44 bytes, sent as pieces of 20, 20 and 4. The
    // rest of the last piece stays zero from its initialisation.
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t piece{};
        piece.response_type = XCB_CLIENT_MESSAGE;
        piece.format = 8;
        piece.window = sender;
        piece.type = offset == 0 ? m_startupBeginAtom : m_startupInfoAtom;
        std::memcpy(piece.data.data8, message.constData() + offset, size_t(std::min<qsizetype>(20, message.size() - offset)));
        xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_PROPERTY_CHANGE, reinterpret_cast<const char *>(&piece));
    }
    xcb_destroy_window(m_connection, sender);
    xcb_flush(m_connection);
}

QString X11DisplayServer::launchToken(QWindow &, quint32 inputTime)
{
    // The form startup notification uses; the time lets the browser's window manager tell a
    // window the user asked for from one that steals the focus.
    QString token = QStringLiteral("pathwick-%1-chooser-%2").arg(QCoreApplication::applicationPid()).arg(++m_launches);
    // The suffix must come last, as timeOf looks only at the end. Process 812's second launch at
    // time 5000 ends in "812-chooser-2_TIME5000"; without a time the id stops after the counter.
    if (inputTime != 0)
        token += QStringLiteral("_TIME%1").arg(inputTime);
    return token;
}
