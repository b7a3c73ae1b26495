// The least a link router can do, as a floor to measure Pathwick against: it owns a bus name,
// serves org.freedesktop.Application's Open, and spawns one fixed command with the link, nothing
// else (no rules, no desktop entry, no source lookup, no log). It answers once the command runs.
// Usage: pathwick_minimal_router BUS-NAME PROGRAM [ARGUMENT]...   (the link goes last)
#include <gio/gio.h>

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

extern char **environ;

namespace {

const char kInterface[] = "<node><interface name='org.freedesktop.Application'>"
                          "<method name='Open'><arg type='as' direction='in'/><arg type='a{sv}' direction='in'/></method>"
                          "</interface></node>";

std::vector<char *> g_command;

void call(GDBusConnection *, const char *, const char *, const char *, const char *method, GVariant *parameters,
          GDBusMethodInvocation *invocation, gpointer)
{
    if (g_strcmp0(method, "Open") != 0) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
        return;
    }
    g_autoptr(GVariantIter) uris = nullptr;
    g_variant_get(parameters, "(as@a{sv})", &uris, nullptr);
    const char *uri = nullptr;
    while (g_variant_iter_next(uris, "&s", &uri)) {
        std::vector<char *> argv = g_command;
        argv.push_back(const_cast<char *>(uri));
        argv.push_back(nullptr);
        pid_t pid = -1;
        posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BUS-NAME PROGRAM [ARGUMENT]...\n", argv[0]);
        return 2;
    }
    // Nobody waits for the commands it starts.
    std::signal(SIGCHLD, SIG_IGN);
    for (int i = 2; i < argc; ++i)
        g_command.push_back(argv[i]);
    g_autoptr(GError) error = nullptr;
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        std::fprintf(stderr, "no session bus: %s\n", error->message);
        return 1;
    }
    std::string path = std::string("/") + argv[1];
    for (char &c : path)
        c = c == '.' ? '/' : c == '-' ? '_' : c;
    GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
    static const GDBusInterfaceVTable vtable{call, nullptr, nullptr, {}};
    g_dbus_connection_register_object(bus, path.c_str(), node->interfaces[0], &vtable, nullptr, nullptr, nullptr);
    g_autoptr(GVariant) reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", argv[1], 4u /* DO_NOT_QUEUE */), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &error);
    guint32 result = 0;
    if (reply)
        g_variant_get(reply, "(u)", &result);
    if (result != 1) {
        std::fprintf(stderr, "cannot own %s\n", argv[1]);
        return 1;
    }
    g_main_loop_run(g_main_loop_new(nullptr, FALSE));
}
