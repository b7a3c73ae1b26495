// Opens a link as a desktop's own click does: with GLib's default handler for it, through a
// launch context that gives each application it starts a startup id, as GTK's context does
// (this one gives the id it is told; GTK's asks the display server for one). GLib asks the
// context only for applications whose desktop entry says StartupNotify=true. Prints "asked"
// when GLib asked, and stays until the call is on the bus.
// Usage: pathwick_launch_with_context <startup id> <link>
#include <gio/gio.h>

#include <cstdio>

namespace {

const char *g_startupID = nullptr;
bool g_asked = false;

struct TestLaunchContext {
    GAppLaunchContext parent;
};
struct TestLaunchContextClass {
    GAppLaunchContextClass parent;
};

G_DEFINE_TYPE(TestLaunchContext, test_launch_context, G_TYPE_APP_LAUNCH_CONTEXT)

char *startupNotifyID(GAppLaunchContext *, GAppInfo *, GList *)
{
    g_asked = true;
    return g_strdup(g_startupID);
}

void test_launch_context_class_init(TestLaunchContextClass *type)
{
    G_APP_LAUNCH_CONTEXT_CLASS(type)->get_startup_notify_id = startupNotifyID;
}

void test_launch_context_init(TestLaunchContext *) {}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <startup id> <link>\n", argv[0]);
        return 2;
    }
    g_startupID = argv[1];
    GAppLaunchContext *context = G_APP_LAUNCH_CONTEXT(g_object_new(test_launch_context_get_type(), nullptr));
    GError *error = nullptr;
    const bool launched = g_app_info_launch_default_for_uri(argv[2], context, &error);
    if (!launched) {
        std::fprintf(stderr, "%s\n", error->message);
        g_error_free(error);
    }
    // GLib hands a bus-activated application its link without waiting for the answer.
    if (GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_flush_sync(bus, nullptr, nullptr);
        g_object_unref(bus);
    }
    if (g_asked)
        std::printf("asked\n");
    g_object_unref(context);
    return launched ? 0 : 1;
}
