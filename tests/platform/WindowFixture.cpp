// A stand-in application for the X11 tests: it maps windows the way toolkits do, each with
// _NET_WM_PID and WM_CLIENT_MACHINE of this process, prints one window id per line, and keeps
// them until its standard input closes.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>
#include <xcb/xcb.h>

int main(int argc, char **argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 1;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 2;
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const char pidName[] = "_NET_WM_PID";
    xcb_intern_atom_reply_t *pidAtom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof pidName - 1, pidName), nullptr);
    if (!pidAtom)
        return 2;
    char host[256] = {};
    gethostname(host, sizeof host - 1);
    const uint32_t pid = uint32_t(getpid());
    for (int i = 0; i < count; ++i) {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 120, 80, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, pidAtom->atom, XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLIENT_MACHINE,
                            XCB_ATOM_STRING, 8, uint32_t(std::strlen(host)), host);
        xcb_map_window(connection, window);
        std::printf("%u\n", window);
    }
    std::free(pidAtom);
    // Every window exists on the server before anyone learns its id.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    xcb_disconnect(connection);
    return 0;
}
