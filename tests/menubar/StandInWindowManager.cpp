// The part of a window manager that decides which window comes to the front: it announces
// _NET_ACTIVE_WINDOW support, and grants an application's activation request only when it carries
// the time of the user's input (a request with time 0 is what a window stealing the focus
// sends). A granted window gets the input focus and becomes the root's _NET_ACTIVE_WINDOW.
// Prints "ready <server time>" once it runs, then one line per request:
// "granted|refused <window> <source> <time> <startup id>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <xcb/xcb.h>

namespace {

xcb_connection_t *connection;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return value;
}

std::string textProperty(xcb_window_t window, xcb_atom_t property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    std::string text = reply ? std::string(static_cast<const char *>(xcb_get_property_value(reply)),
                                           size_t(xcb_get_property_value_length(reply)))
                             : std::string();
    std::free(reply);
    return text.empty() ? "-" : text;
}

} // namespace

int main()
{
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_window_t root = screen->root;
    const xcb_atom_t supported = atom("_NET_SUPPORTED");
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t startupID = atom("_NET_STARTUP_ID");

    const xcb_window_t own = xcb_generate_id(connection);
    const uint32_t propertyMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, own, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &propertyMask);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, own, check, XCB_ATOM_WINDOW, 32, 1, &own);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, check, XCB_ATOM_WINDOW, 32, 1, &own);
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, supported, XCB_ATOM_ATOM, 32, 1, &active);
    const uint32_t rootMask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &rootMask);
    xcb_flush(connection);

    bool ready = false;
    while (xcb_generic_event_t *event = xcb_wait_for_event(connection)) {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_PROPERTY_NOTIFY && !ready) {
            // Our own check property: its time is the server's time now.
            const auto *notify = reinterpret_cast<xcb_property_notify_event_t *>(event);
            std::printf("ready %u\n", notify->time);
            std::fflush(stdout);
            ready = true;
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->type == active) {
                const uint32_t source = message->data.data32[0];
                const uint32_t time = message->data.data32[1];
                const bool grant = source == 1 && time != 0;
                if (grant) {
                    xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, message->window, time);
                    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1,
                                        &message->window);
                    xcb_flush(connection);
                }
                std::printf("%s %u %u %u %s\n", grant ? "granted" : "refused", message->window, source, time,
                            textProperty(message->window, startupID).c_str());
                std::fflush(stdout);
            }
        }
        std::free(event);
    }
    return 0;
}
