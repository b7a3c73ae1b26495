/*
 * Brings up a private KWin for a test, and on request Plasma's shell on top of it, then drives
 * both from outside through child programs. start() comes first, since it stores the bus address
 * that callBus() uses; callKWin() and scripting() are narrower layers over callBus(), and
 * runScript() is built on both. Keys take another path: a helper program connects as a Wayland
 * client, admitted through the desktop entry that allowKeys() writes. The two start functions poll
 * until the service in question answers, and failures come back as text in `error`.
 */
#include "support/HeadlessKWin.h"

#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Named in the desktop entry's Exec line and run by pressKeys(); both must mean the same program,
// or KWin does not connect the client with its entry.
const QString kKeyHelper = QStringLiteral(PATHWICK_BINARY_DIR "/tests/support/pathwick_kwin_key");

} // namespace

bool HeadlessKWin::start(const QString &busAddress, QString *error, bool *cannotRun)
{
    if (cannotRun)
        *cannotRun = false;
    const QString installed = QStringLiteral("/usr/bin/kwin_wayland");
    if (!QFile::exists(installed)) {
        *error = QStringLiteral("KWin is not installed (scripts/install-deps.sh installs it)");
        if (cannotRun)
            *cannotRun = true;
        return false;
    }
    // Both run before KWin is launched, so that the desktop entry is in place when KWin first
    // looks. allowKeys() dereferences m_account, so it runs only once prepare() has succeeded.
    if (!prepare(error, cannotRun) || !allowKeys(error))
        return false;
    // Kept for callBus(), which the readiness check further down already depends on.
    m_busAddress = busAddress;
    const QString bin = path(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString copy = bin + QStringLiteral("/kwin_wayland");
    // QFile::copy() does not overwrite, so a copy left by an earlier start() in the same folder
    // makes this fail.
    if (!QFile::copy(installed, copy)) {
        *error = QStringLiteral("cannot copy %1").arg(installed);
        return false;
    }
    ::chmod(QFile::encodeName(bin).constData(), 0755);
    ::chmod(QFile::encodeName(copy).constData(), 0755);

    const QString socket = QStringLiteral("wayland-kwin");
    QProcessEnvironment env = environment(busAddress);
    // KWin says why it refuses a window the focus only in its debug messages.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kwin_core.debug=true"));
    if (!startAsUser(env, copy,
                     {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"), QStringLiteral("--socket"), socket,
                      QStringLiteral("--width"), QStringLiteral("1280"), QStringLiteral("--height"), QStringLiteral("800")})) {
        *error = QStringLiteral("cannot start KWin");
        return false;
    }
    setWaylandSocket(socket);
    // The wait ends when KWin has exited, when it answers, or after 20 seconds. The socket file is
    // tested first because it costs little, while scripting() runs a whole gdbus process. "none"
    // is just a script name to ask about: the exit code counts, not the answer.
    const bool up = waitUntil(
        [&] {
            return !running()
                || (QFile::exists(waylandDisplay())
                    && scripting(QStringLiteral("isScriptLoaded"), {QStringLiteral("none")}).exitCode == 0);
        },
        20000);
    // `up` is also true when KWin exited during the wait, so running() has to be asked again.
    if (!up || !running()) {
        *error = QStringLiteral("KWin did not come up: ") + log();
        return false;
    }
    return true;
}

// Needs a successful start() before it. The order follows the dependencies: the activity manager
// and kded5, then the watcher module inside kded5, then plasmashell, whose tray registers with
// that watcher. Unlike in start(), `cannotRun` must not be null.
bool HeadlessKWin::startPlasmaShell(QString *error, bool *cannotRun)
{
    *cannotRun = false;
    const QString activities = QStringLiteral("/usr/lib/x86_64-linux-gnu/libexec/kactivitymanagerd");
    // Everything is looked for before anything is started, so a machine without Plasma is skipped
    // with no process left half way.
    for (const QString &needed : {QStringLiteral("/usr/share/plasma/shells/org.kde.plasma.desktop/metadata.json"),
                                  QStringLiteral("/usr/bin/plasmashell"), QStringLiteral("/usr/bin/kded5"), activities}) {
        if (!QFile::exists(needed)) {
            *error = needed + QStringLiteral(" is missing (scripts/install-deps.sh installs Plasma's desktop)");
            *cannotRun = true;
            return false;
        }
    }
    QProcessEnvironment env = clientEnvironment(environment(m_busAddress));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    // The shell refuses to load without the activity manager; kded5 loads the watcher only when
    // asked, as a session's start-up does.
    if (!startAsUser(env, activities, {}) || !startAsUser(env, QStringLiteral("kded5"), {})) {
        *error = QStringLiteral("cannot start Plasma's activity manager or kded5");
        return false;
    }
    // The request is repeated because kded5 may not be on the bus yet; gdbus then fails and its
    // output has no "true". A positive reply is printed as "(true,)".
    if (!waitUntil([&] {
            return callBus(QStringLiteral("org.kde.kded5"), QStringLiteral("/kded"), QStringLiteral("org.kde.kded5.loadModule"),
                        {QStringLiteral("statusnotifierwatcher")})
                .out.contains(QLatin1String("true"));
        }, 20000)) {
        *error = QStringLiteral("kded5 did not load its StatusNotifierWatcher: ") + log();
        return false;
    }
    const QProcess *shell = startAsUser(env, QStringLiteral("plasmashell"), {QStringLiteral("--no-respawn")});
    if (!shell) {
        *error = QStringLiteral("cannot start plasmashell");
        return false;
    }
    // The property comes back wrapped in a variant, "(<true>,)" or "(<false>,)", so looking for
    // the word is enough.
    if (!waitUntil([&] {
            return callBus(QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("/StatusNotifierWatcher"),
                        QStringLiteral("org.freedesktop.DBus.Properties.Get"),
                        {QStringLiteral("org.kde.StatusNotifierWatcher"), QStringLiteral("IsStatusNotifierHostRegistered")})
                .out.contains(QLatin1String("true"));
        }, 30000)) {
        *error = QStringLiteral("plasmashell's tray did not register with the watcher: ") + log();
        return false;
    }
    // Stored last, so on a first call plasmaShell() stays 0 if the tray never registered.
    m_plasmaShell = shell->processId();
    return true;
}

// Passes the codes as decimal arguments to the helper, which releases each key before it presses
// the next: {29, 46} is two separate strokes, not 46 with 29 held down. An empty list gives false,
// because the helper exits with 2 when it gets no codes.
bool HeadlessKWin::pressKeys(const QList<int> &keys, QString *error) const
{
    QStringList codes;
    for (const int key : keys)
        codes << QString::number(key);
    const QStringList command = asCompositorUser(kKeyHelper, codes);
    const ProgramResult typed = runProgram(command.first(), command.mid(1),
                                           clientEnvironment(QProcessEnvironment::systemEnvironment()), QString(), 10000);
    if (typed.exitCode != 0)
        *error = QStringLiteral("KWin did not take the keys: ") + typed.err;
    return typed.exitCode == 0;
}

bool HeadlessKWin::allowKeys(QString *error) const
{
    // KWin offers its fake input only to a program whose desktop entry asks for it, found among
    // its user's applications as they were when KWin first looked.
    const QString applications = home() + QStringLiteral("/.local/share/applications");
    QDir().mkpath(applications);
    QFile entry(applications + QStringLiteral("/pathwick-kwin-key.desktop"));
    if (!entry.open(QIODevice::WriteOnly)
        || entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Keys of Pathwick's tests\n"
                                      "NoDisplay=true\nExec=%1\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")
                           .arg(kKeyHelper)
                           .toUtf8())
            < 0) {
        *error = QStringLiteral("cannot write ") + entry.fileName();
        return false;
    }
    // Closing flushes the entry to disk before KWin is started.
    entry.close();
    // chown() does not reach the folders above a file, so each level that mkpath() may have made
    // is handed over by itself.
    for (const QString &made : QStringList{home() + QStringLiteral("/.local"), home() + QStringLiteral("/.local/share"),
                                           applications, entry.fileName()}) {
        if (::chown(QFile::encodeName(made).constData(), m_account->uid, m_account->gid) != 0) {
            *error = QStringLiteral("cannot give %1 to the compositor's user").arg(made);
            return false;
        }
    }
    return true;
}

ProgramResult HeadlessKWin::callBus(const QString &name, const QString &path, const QString &method,
                                    const QStringList &arguments) const
{
    // The test's own environment may name another session bus; replacing the address makes gdbus's
    // --session mean the bus given to start().
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // The closing "--" ends gdbus's options, so an argument such as "-1" is taken as a value.
    return runProgram(QStringLiteral("gdbus"),
                      QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), name,
                                  QStringLiteral("--object-path"), path, QStringLiteral("--method"), method, QStringLiteral("--")}
                          + arguments,
                      env, QString(), 10000);
}

ProgramResult HeadlessKWin::callKWin(const QString &path, const QString &method, const QStringList &arguments) const
{
    return callBus(QStringLiteral("org.kde.KWin"), path, method, arguments);
}

// Takes the bare method name: "loadScript" becomes org.kde.kwin.Scripting.loadScript.
ProgramResult HeadlessKWin::scripting(const QString &method, const QStringList &arguments) const
{
    return callKWin(QStringLiteral("/Scripting"), QStringLiteral("org.kde.kwin.Scripting.") + method, arguments);
}

// Writes the code to a file, has KWin load and run it over the bus, collects its lines from KWin's
// log and unloads it. The log is the way back because the reply to the run call does not carry
// what was printed.
QStringList HeadlessKWin::runScript(const QString &code, QString *error) const
{
    // What the script prints goes to KWin's log after a mark of this run's own.
    const QString mark = QUuid::createUuid().toString(QUuid::Id128);
    const QString file = path(mark + QStringLiteral(".js"));
    QFile script(file);
    if (!script.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write ") + file;
        return {};
    }
    // With the mark abc, say('x') prints "abc x", and "abc done" follows once the code has run to
    // its end. The two-argument arg() fills both places in one pass, so a %1 inside `code` stays
    // as written.
    script.write(QStringLiteral("function say(text) { print('%1 ' + text); }\n%2\nprint('%1 done');\n")
                     .arg(mark, code)
                     .toUtf8());
    script.close();
    // KWin may run as another user than the test, so others need to read the file.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const ProgramResult loaded = scripting(QStringLiteral("loadScript"), {file, mark});
    // gdbus prints the id as "(3,)", from which 3 is captured. The pattern admits a minus sign so
    // that "(-1,)" is recognised and refused below; a failed call leaves the id empty.
    const QString id = QRegularExpression(QStringLiteral("\\((-?\\d+),\\)")).match(loaded.out).captured(1);
    if (id.isEmpty() || id.startsWith(u'-')) {
        *error = QStringLiteral("KWin did not load the script: ") + loaded.out + loaded.err;
        return {};
    }
    // KWin 5 serves the script at /N, KWin 6 at /Scripting/ScriptN.
    ProgramResult ran;
    // For id 3 this tries /Scripting/Script3, then /3. A call to an object that does not exist
    // makes gdbus fail, which moves the loop on; if both fail, `ran` holds the second error.
    for (const QString &object : QStringList{QStringLiteral("/Scripting/Script") + id, QStringLiteral("/") + id}) {
        ran = callKWin(object, QStringLiteral("org.kde.kwin.Script.run"), {});
        if (ran.exitCode == 0)
            break;
    }
    QStringList printed;
    const QString prefix = QStringLiteral("js: ") + mark + u' ';
    if (ran.exitCode == 0) {
        // The log can lag behind the reply to the run call, so the closing line is awaited before
        // the log is read.
        waitUntil([&] { return log().contains(prefix + QStringLiteral("done")); }, 10000);
        for (const QString &line : log().split(u'\n')) {
            if (line.startsWith(prefix) && line != prefix + QStringLiteral("done"))
                printed << line.mid(prefix.size());
        }
    } else {
        *error = QStringLiteral("KWin did not run the script: ") + ran.err;
    }
    // Done whether or not the script ran, so that no loaded script stays behind in KWin for the
    // next call.
    scripting(QStringLiteral("unloadScript"), {mark});
    return printed;
}
