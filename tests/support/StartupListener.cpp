// Prints each startup-notification message sent to the X server's root window
// (_NET_STARTUP_INFO_BEGIN, then _NET_STARTUP_INFO pieces of 20 bytes), one a line, as desktops
// read them to show and end a busy cursor. Prints "ready" once it listens; ends when its standard
// input closes.
// Usage: pathwick_startup_listener
#include <xcb/xcb.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <string>
#include <unistd.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return found;
}

} // namespace

int main()
{
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "cannot connect to the X server\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const xcb_atom_t begin = atom(connection, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(connection, "_NET_STARTUP_INFO");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
    std::printf("ready\n");
    std::fflush(stdout);
    // Messages from several senders may interleave; each is collected by its sender's window.
    std::map<xcb_window_t, std::string> pending;
    pollfd fds[2] = {{xcb_get_file_descriptor(connection), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    while (true) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->format == 8 && (message->type == begin || message->type == more)) {
                    std::string &text = pending[message->window];
                    if (message->type == begin)
                        text.clear();
                    const char *data = reinterpret_cast<const char *>(message->data.data8);
                    const size_t length = strnlen(data, 20);
                    text.append(data, length);
                    if (length < 20) {
                        std::printf("%s\n", text.c_str());
                        std::fflush(stdout);
                        pending.erase(message->window);
                    }
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(connection))
            return 1;
        if (::poll(fds, 2, -1) < 0)
            continue;
        if (fds[1].revents) {
            char buffer[64];
            if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                return 0;
        }
    }
}
