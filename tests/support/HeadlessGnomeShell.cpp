/*
 * Brings up a headless GNOME Shell in stages that build on each other: folders, the test's
 * extension and the settings, a private system bus with a mocked logind, then the Shell. start()
 * gives up at the first stage that fails; processes already started stay with the base class,
 * whose destructor stops them. call() reaches the Shell through gdbus on the session bus, and
 * eval() goes through call(). start() uses both to learn when the Shell is ready.
 */
#include "support/HeadlessGnomeShell.h"

#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>


namespace {

const QString kTestExtension = QStringLiteral("pathwick-test@zorvet.com");

// Makes the missing parent folders first, which open() would not do, and counts a short write as a
// failure.
bool writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// GLib's string for an array of strings, as gsettings takes it.
QString stringArray(const QStringList &items)
{
    // {a, b} becomes ['a', 'b']. Items are not escaped, so none may hold a single quote or a
    // backslash.
    QStringList quoted;
    for (const QString &item : items)
        quoted << u'\'' + item + u'\'';
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

} // namespace

bool HeadlessGnomeShell::start(const QString &busAddress, const QString &dataDirs, const QStringList &extensions,
                               QString *error, bool *cannotRun)
{
    // Cleared first, so that a later `false` reads as a fault. Only the check for installed
    // programs and prepare() set it again.
    if (cannotRun)
        *cannotRun = false;
    if (!QFile::exists(QStringLiteral("/usr/bin/gnome-shell"))
        || !QFile::exists(QStringLiteral("/usr/lib/python3/dist-packages/dbusmock/templates/logind.py"))) {
        *error = QStringLiteral("GNOME Shell or python3-dbusmock is not installed (scripts/install-deps.sh installs them)");
        if (cannotRun)
            *cannotRun = true;
        return false;
    }
    if (!prepare(error, cannotRun))
        return false;
    // call() sends to this address, so it has to be set before the wait for the Shell at the end.
    m_busAddress = busAddress;
    const QString runtime = runtimeDir();
    // The test's own extension: Eval answers only in unsafe mode.
    const QString testExtension = home() + QStringLiteral("/.local/share/gnome-shell/extensions/") + kTestExtension;
    // The Shell wants an extension's folder name and its uuid to be equal, hence one constant for
    // both, and by default it loads only extensions whose shell-version lists its own. These files
    // are written as the test's user, so the chown below has to come before gsettings and the
    // Shell use the home.
    if (!writeFile(testExtension + QStringLiteral("/metadata.json"),
                   QStringLiteral("{\"uuid\": \"%1\", \"name\": \"Pathwick's tests\", \"description\": \"Lets the "
                                  "tests evaluate JavaScript\", \"shell-version\": [\"43\", \"44\"]}\n")
                       .arg(kTestExtension)
                       .toUtf8())
        || !writeFile(testExtension + QStringLiteral("/extension.js"),
                      "function init() {\n"
                      "    return {enable() { global.context.unsafe_mode = true; },\n"
                      "            disable() { global.context.unsafe_mode = false; }};\n"
                      "}\n")) {
        *error = QStringLiteral("cannot write the test's extension");
        return false;
    }
    // Everything in its home is its own.
    runProgram(QStringLiteral("chown"),
               {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(m_account->uid).arg(m_account->gid), home()});

    QProcessEnvironment env = environment(busAddress);
    env.insert(QStringLiteral("XDG_DATA_DIRS"), dataDirs);
    // Keeps the settings in a file under XDG_CONFIG_HOME, so the Shell, started with the same
    // variables, reads what gsettings writes below without needing dconf's service.
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    const QStringList enabled = QStringList(extensions) << kTestExtension;
    // `env` is captured by reference, so calls made after the system bus address is added carry
    // that address too.
    const auto runAsUser = [&](const QString &program, const QStringList &arguments) {
        const QStringList command = asCompositorUser(program, arguments);
        return runProgram(command.first(), command.mid(1), env);
    };
    const ProgramResult set = runAsUser(QStringLiteral("gsettings"),
                                        {QStringLiteral("set"), QStringLiteral("org.gnome.shell"),
                                         QStringLiteral("enabled-extensions"), stringArray(enabled)});
    if (set.exitCode != 0) {
        *error = QStringLiteral("gsettings failed: ") + set.err;
        return false;
    }

    // A system bus of its own, with logind on it.
    const QString systemBus = QStringLiteral("unix:path=") + runtime + QStringLiteral("/system_bus");
    env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), systemBus);
    QProcess *logind = nullptr;
    // `--session` only selects the configuration, which lets a client own any name; it is the
    // address in `env` that makes this the Shell's system bus. `--nofork` keeps the daemon in the
    // process that the base class later stops. The order of the conditions counts: logind starts
    // only once the socket exists.
    if (!startAsUser(env, QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--address=") + systemBus})
        || !waitUntil([&] { return QFile::exists(runtime + QStringLiteral("/system_bus")); }, 10000)
        || !(logind = startAsUser(env, QStringLiteral("/usr/bin/python3"),
                                  {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                                   QStringLiteral("logind")}))) {
        *error = QStringLiteral("cannot start the Shell's system bus and logind: ") + this->log();
        return false;
    }
    // A running process may not have claimed its name yet, so the bus is asked whether
    // org.freedesktop.login1 has an owner, which it answers with "(true,)" or "(false,)".
    const bool logindUp = waitUntil(
        [&] {
            return logind->state() != QProcess::Running
                || runAsUser(QStringLiteral("gdbus"),
                             {QStringLiteral("call"), QStringLiteral("--address"), systemBus, QStringLiteral("--dest"),
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                              QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                              QStringLiteral("org.freedesktop.DBus.NameHasOwner"), QStringLiteral("org.freedesktop.login1")})
                       .out.contains(QLatin1String("true"));
        },
        10000);
    // The wait also ends when logind exits, so its success alone does not prove that logind is up.
    if (!logindUp || logind->state() != QProcess::Running) {
        *error = QStringLiteral("logind's stand-in did not come up: ") + this->log();
        return false;
    }
    // A bare name, which the Shell creates in its XDG_RUNTIME_DIR. setWaylandSocket() puts the
    // same folder in front, so clients get the full path ending in runtime/wayland-gnome.
    const QString socket = QStringLiteral("wayland-gnome");
    if (!startAsUser(env, QStringLiteral("gnome-shell"),
                     {QStringLiteral("--headless"), QStringLiteral("--wayland"), QStringLiteral("--no-x11"),
                      QStringLiteral("--virtual-monitor"), QStringLiteral("1280x800"), QStringLiteral("--wayland-display"),
                      socket})) {
        *error = QStringLiteral("cannot start GNOME Shell");
        return false;
    }
    setWaylandSocket(socket);
    // ShellVersion can answer before the test's extension is enabled, and Eval is refused until
    // then, so both have to work. An early exit of the Shell ends the wait as well, hence the
    // second running() below.
    const bool up = waitUntil(
        [&] {
            return !running()
                || (call(QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                         {QStringLiteral("org.gnome.Shell"), QStringLiteral("ShellVersion")})
                        .exitCode == 0
                    && eval(QStringLiteral("1")));
        },
        30000);
    if (!up || !running()) {
        *error = QStringLiteral("GNOME Shell did not come up: ") + this->log();
        return false;
    }
    return true;
}

ProgramResult HeadlessGnomeShell::call(const QString &path, const QString &method, const QStringList &arguments) const
{
    // The call is made as the test's own user and with its environment; only the bus address is
    // replaced.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // The closing `--` ends gdbus's options, so that an argument such as -1 is taken as a value.
    return runProgram(QStringLiteral("gdbus"),
                      QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("org.gnome.Shell"), QStringLiteral("--object-path"), path,
                                  QStringLiteral("--method"), method, QStringLiteral("--")}
                          + arguments,
                      env, QString(), 10000);
}

std::optional<QString> HeadlessGnomeShell::eval(const QString &code) const
{
    // Eval answers with a success flag and the result as JSON text. `1` gives "(true, '1')" and
    // returns 1, while a string keeps its JSON quotes, as in the sample below. Code that throws
    // gives a first value of false, which the pattern does not match.
    const ProgramResult result = call(QStringLiteral("/org/gnome/Shell"), QStringLiteral("org.gnome.Shell.Eval"), {code});
    // "(true, '\"value\"')"
    const QRegularExpressionMatch answer =
        QRegularExpression(QStringLiteral("^\\(true, '(.*)'\\)$")).match(result.out.trimmed());
    if (result.exitCode != 0 || !answer.hasMatch())
        return std::nullopt;
    return answer.captured(1);
}
