#include "platform/linux/DesktopEntryLaunch.h"

#include "platform/Workspace.h"
#include "platform/linux/ExecLine.h"
#include "platform/linux/OutsideFiles.h"
#include "platform/linux/OwnPidSpawn.h"

#include <QFile>
#include <QFileInfo>

#include <gio/gdesktopappinfo.h>

#include <cerrno>
#include <optional>
#include <utility>

#include <unistd.h>

namespace DesktopEntryLaunch {

namespace {

const char *const kGroup = G_KEY_FILE_DESKTOP_GROUP;

QString withoutDesktopSuffix(const QString &name)
{
    return name.endsWith(QLatin1String(".desktop")) ? name.chopped(8) : name;
}

// The bus name that starts this entry, as GLib decides it: the file's name without ".desktop"
// when the entry says DBusActivatable and that name is a well-known bus name.
QString busNameOf(GKeyFile *entry, const QString &location)
{
    if (!g_key_file_get_boolean(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE, nullptr))
        return {};
    const QString fileName = QFileInfo(location).fileName();
    if (!fileName.endsWith(QLatin1String(".desktop")))
        return {};
    const QString name = withoutDesktopSuffix(fileName);
    const QByteArray bytes = name.toUtf8();
    if (!g_dbus_is_name(bytes.constData()) || g_dbus_is_unique_name(bytes.constData()))
        return {};
    return name;
}

// The binary the entry's command runs: its first word, found on PATH as GLib would.
QString commandProgram(GKeyFile *entry)
{
    g_autofree char *exec = g_key_file_get_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    if (!exec)
        return {};
    int argc = 0;
    char **argv = nullptr;
    if (!g_shell_parse_argv(exec, &argc, &argv, nullptr))
        return {};
    g_autofree char *found = argc > 0 ? g_find_program_in_path(argv[0]) : nullptr;
    const QString program = QFile::decodeName(found ? found : argc > 0 ? argv[0] : "");
    g_strfreev(argv);
    return program;
}

Outcome refused(const QString &location, const QString &reason)
{
    Outcome outcome;
    outcome.kind = Outcome::Kind::refused;
    outcome.location = location;
    outcome.reason = reason;
    return outcome;
}

void setOrUnset(GAppLaunchContext *context, const char *name, const QString &value)
{
    if (value.isEmpty())
        g_app_launch_context_unsetenv(context, name);
    else
        g_app_launch_context_setenv(context, name, value.toUtf8().constData());
}

// GLib starts the child with posix_spawn, much cheaper than fork in a process this size, only
// when it need not close this process's descriptors in the child itself. Marking them all
// close-on-exec does the same; this process never hands a descriptor to a program it runs any
// other way.
bool descriptorsCloseOnExec()
{
    return ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0;
}

void notePid(GDesktopAppInfo *, GPid pid, gpointer spawned)
{
    *static_cast<pid_t *>(spawned) = pid;
}

// The words GLib would run for `exec` and the one link `link`, given X-GIO-NoFuse: it puts the
// shell-quoted link in place of the first %u or %U, nothing in place of the later ones and '%'
// for "%%", then splits the line with its shell parser. None when the line holds another field
// code, which GLib fills from parts of the entry (%i, %c) or from files (%f): GLib itself
// expands those.
std::optional<QList<QByteArray>> wordsForOneLink(const QByteArray &exec, const QByteArray &link)
{
    QByteArray expanded;
    bool linkGiven = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] != '%' || i + 1 == exec.size()) {
            expanded += exec[i];
            continue;
        }
        const char code = exec[++i];
        if (code == '%') {
            expanded += '%';
        } else if (code == 'u' || code == 'U') {
            if (!std::exchange(linkGiven, true)) {
                g_autofree char *quoted = g_shell_quote(link.constData());
                expanded += quoted;
            }
        } else {
            return std::nullopt;
        }
    }
    if (!linkGiven)
        return std::nullopt;
    int argc = 0;
    g_auto(GStrv) argv = nullptr;
    if (!g_shell_parse_argv(expanded.constData(), &argc, &argv, nullptr))
        return std::nullopt;
    QList<QByteArray> words;
    for (int i = 0; i < argc; ++i)
        words.append(argv[i]);
    return words;
}

// What GLib's launch tells the session about a process it started, for desktops that follow
// launches (GNOME Shell's application tracking does).
void announceLaunch(const QString &location, pid_t pid, const QByteArray &link)
{
    g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return;
    GVariantBuilder extras;
    g_variant_builder_init(&extras, G_VARIANT_TYPE("a{sv}"));
    if (const char *own = g_getenv("GIO_LAUNCHED_DESKTOP_FILE"))
        g_variant_builder_add(&extras, "{sv}", "origin-desktop-file", g_variant_new_bytestring(own));
    if (const char *name = g_get_prgname())
        g_variant_builder_add(&extras, "{sv}", "origin-prgname", g_variant_new_bytestring(name));
    g_variant_builder_add(&extras, "{sv}", "origin-pid", g_variant_new_int64(gint64(::getpid())));
    const char *uris[] = {link.constData(), nullptr};
    g_dbus_connection_emit_signal(bus, nullptr, "/org/gtk/gio/DesktopAppInfo", "org.gtk.gio.DesktopAppInfo", "Launched",
                                  g_variant_new("(@aysx^as@a{sv})", g_variant_new_bytestring(QFile::encodeName(location).constData()),
                                                "", gint64(pid), uris, g_variant_builder_end(&extras)),
                                  nullptr);
}

// Starts the entry's command for `link` without GLib's helper program in between, when that
// helper would add nothing but the launch record's pid: the command takes the link by %u or %U
// alone, runs outside a terminal and in this process's folder. None when GLib is to start it.
std::optional<Outcome> spawnDirectly(GKeyFile *entry, GAppLaunchContext *context, const QString &location,
                                     const QByteArray &link, int stderrFd)
{
    if (g_key_file_get_boolean(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, nullptr)
        || g_key_file_has_key(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_PATH, nullptr))
        return std::nullopt;
    g_autofree char *exec = g_key_file_get_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    const std::optional<QList<QByteArray>> words = exec ? wordsForOneLink(exec, link) : std::nullopt;
    if (!words || words->isEmpty())
        return std::nullopt;
    // Found on the PATH, as GLib's spawn finds it.
    g_autofree char *program = g_find_program_in_path(words->first().constData());
    QList<QByteArray> environment;
    g_auto(GStrv) variables = g_app_launch_context_get_environment(context);
    for (char **variable = variables; variable && *variable; ++variable) {
        if (!g_str_has_prefix(*variable, "GIO_LAUNCHED_DESKTOP_FILE_PID="))
            environment.append(*variable);
    }
    const OwnPidSpawn::Result started =
        program ? OwnPidSpawn::start(program, *words, environment, "GIO_LAUNCHED_DESKTOP_FILE_PID", stderrFd)
                : OwnPidSpawn::Result{-1, ENOENT};
    if (started.pid < 0)
        return refused(location, QStringLiteral("Failed to execute child process “%1” (%2)")
                                     .arg(QString::fromUtf8(words->first()), QString::fromLocal8Bit(g_strerror(started.error))));
    announceLaunch(location, started.pid, link);
    Outcome outcome;
    outcome.kind = Outcome::Kind::spawned;
    outcome.location = location;
    outcome.pid = started.pid;
    return outcome;
}

} // namespace

bool startsThisProgram(GKeyFile *entry, const QString &location)
{
    if (g_key_file_get_boolean(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE, nullptr)
        && withoutDesktopSuffix(QFileInfo(location).fileName()) == ownBundleID())
        return true;
    const QString program = commandProgram(entry);
    if (program.isEmpty())
        return false;
    if (QFileInfo(program).fileName() == QLatin1String("pathwick"))
        return true;
    // From the kernel, not Qt: the command line's modes read entries before any application object.
    const QString own = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return !own.isEmpty() && QFileInfo(program).canonicalFilePath() == own;
}

Outcome launch(const Workspace &workspace, const LaunchRequest &request,
               const QStringList &extraArguments, int stderrFd, Spawning spawning)
{
    const std::optional<QString> found = workspace.applicationLocation(request.bundleID);
    if (!found)
        return {};
    const QString &location = *found;

    g_autoptr(GKeyFile) entry = g_key_file_new();
    g_autoptr(GError) error = nullptr;
    QString unread;
    if (!OutsideFiles::loadKeyFile(entry, location, OutsideFiles::kDesktopEntry, &unread))
        return refused(location, QStringLiteral("its desktop entry cannot be read: %1").arg(unread));

    if (startsThisProgram(entry, location))
        return refused(location, QStringLiteral("it starts Pathwick itself, which would hand the link straight back"));

    Outcome outcome;
    outcome.location = location;
    // Open takes no arguments: a launch that needs some (a profile, a private window) runs the
    // entry's command instead.
    if (extraArguments.isEmpty())
        outcome.busName = busNameOf(entry, location);
    if (!outcome.busName.isEmpty()) {
        outcome.kind = Outcome::Kind::overBus;
        return outcome;
    }
    g_key_file_remove_key(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_DBUS_ACTIVATABLE, nullptr);

    g_autofree char *execValue = g_key_file_get_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, nullptr);
    const QString exec = QString::fromUtf8(execValue);
    switch (ExecLine::whatItTakes(exec)) {
    case ExecLine::Takes::links:
        break;
    case ExecLine::Takes::onlyFiles:
        // GLib would make the link a local path or drop it, and start the browser without it.
        return refused(location, QStringLiteral("its command takes files, not links (%f or %F but no %u or %U)"));
    case ExecLine::Takes::nothing:
        return refused(location, QStringLiteral("its command takes no links (no %u or %U)"));
    }
    const QString command = ExecLine::withLocation(ExecLine::withArguments(exec, extraArguments), location);
    g_key_file_set_string(entry, kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, command.toUtf8().constData());
    // Without this, GLib hands %u a local path whenever it can make one from the link: a file:
    // link loses its query, and with gvfs other schemes may go through a mount of its own.
    g_key_file_set_boolean(entry, kGroup, "X-GIO-NoFuse", TRUE);

    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_keyfile(entry);
    if (!info)
        return refused(location, QStringLiteral("GLib does not take it for an application it can start"));

    g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
    // An entry made from a key file has no file name, so GLib does not set this itself; without
    // it the browser would carry this program's own launch record.
    g_app_launch_context_setenv(context, "GIO_LAUNCHED_DESKTOP_FILE", QFile::encodeName(location).constData());
    // A token in this program's own environment was meant for this program, not for the browser.
    setOrUnset(context, "XDG_ACTIVATION_TOKEN", request.activationToken);
    setOrUnset(context, "DESKTOP_STARTUP_ID", request.activationToken);

    const QByteArray link = request.linkText.toUtf8();
    const bool closeOnExec = descriptorsCloseOnExec();
    if (closeOnExec && spawning == Spawning::directWhereGLibAddsNothing) {
        if (std::optional<Outcome> direct = spawnDirectly(entry, context, location, link, stderrFd))
            return *direct;
    }
    GList uris{const_cast<char *>(link.constData()), nullptr, nullptr};
    pid_t pid = -1;
    GSpawnFlags flags = GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD);
    if (closeOnExec)
        flags = GSpawnFlags(flags | G_SPAWN_LEAVE_DESCRIPTORS_OPEN);
    if (!g_desktop_app_info_launch_uris_as_manager_with_fds(info, &uris, context, flags, nullptr, nullptr,
                                                            notePid, &pid, -1, -1, stderrFd, &error))
        return refused(location, QString::fromUtf8(error->message));
    outcome.kind = Outcome::Kind::spawned;
    outcome.pid = pid;
    return outcome;
}

SessionBusHold::SessionBusHold() : m_bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr))
{
}

SessionBusHold::~SessionBusHold()
{
    if (m_bus)
        g_object_unref(m_bus);
}

} // namespace DesktopEntryLaunch
