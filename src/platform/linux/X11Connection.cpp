/*
 * Finds the X connection and root window of the running Qt application and looks up atoms for the
 * X11 classes. The connection is borrowed from Qt, so users must neither close it nor outlive it.
 */
#include "platform/linux/X11Connection.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

namespace X11Connection {

std::optional<Display> ofQt()
{
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    auto *x11 = gui ? gui->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    const xcb_window_t root = rootOfDefaultScreen(x11->connection());
    if (root == XCB_WINDOW_NONE)
        return std::nullopt;
    return Display{x11->connection(), root};
}

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name)
{
    // The 0 lets the server create a missing atom, so none comes back only on failure. Each call
    // waits for a round trip.
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, &error));
    std::free(error);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

xcb_window_t rootOfDefaultScreen(xcb_connection_t *connection)
{
    int screenNumber = 0;
    char *host = nullptr;
    int display = 0;
    // A null name means the DISPLAY variable. With ":0.1" the loop returns the second screen's
    // root; a number past the last screen falls back to the first.
    if (!xcb_parse_display(nullptr, &host, &display, &screenNumber))
        screenNumber = 0;
    std::free(host);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    const xcb_window_t first = it.rem > 0 ? it.data->root : xcb_window_t(XCB_WINDOW_NONE);
    for (int i = 0; it.rem > 0; xcb_screen_next(&it), ++i) {
        if (i == screenNumber)
            return it.data->root;
    }
    return first;
}

} // namespace X11Connection
