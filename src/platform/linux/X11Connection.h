#pragma once

#include <cstdlib>
#include <memory>
#include <optional>

#include <xcb/xcb.h>

// The pieces of xcb that the X11 classes share.
namespace X11Connection {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// The Qt application's own connection and its default screen's root window, when it runs on
// the xcb platform; else none.
struct Display {
    xcb_connection_t *connection;
    xcb_window_t root;
};
std::optional<Display> ofQt();
xcb_atom_t internAtom(xcb_connection_t *connection, const char *name);
xcb_window_t rootOfDefaultScreen(xcb_connection_t *connection);

} // namespace X11Connection
