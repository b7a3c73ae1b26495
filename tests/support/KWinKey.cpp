// Presses and releases keys on KWin's seat, as a keyboard would, through KWin's fake-input
// protocol: KWin offers it only to programs whose desktop entry asks for it
// (X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input), which HeadlessKWin::pressKey writes.
// Usage: pathwick_kwin_key <Linux key code>...
#include "fake-input-client-protocol.h"

#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

org_kde_kwin_fake_input *g_input = nullptr;

void announced(void *, wl_registry *registry, uint32_t name, const char *interface, uint32_t version)
{
    // keyboard_key came with version 4.
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
        g_input = static_cast<org_kde_kwin_fake_input *>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4));
}

void withdrawn(void *, wl_registry *, uint32_t) {}

const wl_registry_listener kListener{announced, withdrawn};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <key code>...\n", argv[0]);
        return 2;
    }
    wl_display *display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kListener, nullptr);
    wl_display_roundtrip(display);
    if (!g_input) {
        std::fprintf(stderr, "KWin offers no fake input to this program\n");
        return 3;
    }
    org_kde_kwin_fake_input_authenticate(g_input, "Pathwick tests", "typing into the windows under test");
    for (int i = 1; i < argc; ++i) {
        const auto key = uint32_t(std::strtoul(argv[i], nullptr, 10));
        org_kde_kwin_fake_input_keyboard_key(g_input, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        wl_display_roundtrip(display);
        org_kde_kwin_fake_input_keyboard_key(g_input, key, WL_KEYBOARD_KEY_STATE_RELEASED);
        wl_display_roundtrip(display);
    }
    org_kde_kwin_fake_input_destroy(g_input);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
