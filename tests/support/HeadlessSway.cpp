/*
 * Runs one sway per object, with its runtime folder, configuration and log in a temporary folder.
 * start() prepares these, launches sway and polls until it has found the IPC and Wayland sockets
 * by name. The queries and screenshots rely on those two paths, so they need a start() that
 * returned true; log() also serves after a failed one. message() wraps swaymsg, windows() flattens
 * the tree it returns and window() picks from that, asking sway afresh on each call.
 */
#include "support/HeadlessSway.h"

#include "support/TestUser.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A socket that sway made in its runtime folder, by the start of its name.
QString socketIn(const QString &folder, const QString &nameFilter)
{
    // Sockets are neither regular files nor folders, and QDir lists them only with the System
    // filter.
    const QStringList found = QDir(folder).entryList({nameFilter}, QDir::System | QDir::Files);
    for (const QString &name : found) {
        // Beside the socket wayland-1 lies wayland-1.lock, which the filter wayland-* matches too.
        if (!name.endsWith(QLatin1String(".lock")))
            return folder + u'/' + name;
    }
    // Empty means "not there yet" to the poll in start().
    return {};
}

} // namespace

// Runs before the members are destroyed, so sway has been stopped by the time QTemporaryDir
// removes the folder it works in. m_sway is null when start() was not called or gave up early.
HeadlessSway::~HeadlessSway()
{
    if (m_sway && m_sway->state() != QProcess::NotRunning) {
        // The polite signal lets sway shut down by itself; after five seconds it is killed.
        m_sway->terminate();
        if (!m_sway->waitForFinished(5000)) {
            m_sway->kill();
            m_sway->waitForFinished(5000);
        }
    }
}

bool HeadlessSway::start(QString *error, bool *cannotRun, const QByteArray &extraConfig)
{
    if (cannotRun)
        *cannotRun = false;
    const QString sway = QStandardPaths::findExecutable(QStringLiteral("sway"));
    // swaymsg is as necessary as sway, since the readiness check below already runs it.
    if (sway.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("swaymsg")).isEmpty()) {
        *error = QStringLiteral("sway is not installed (scripts/install-deps.sh installs it)");
        if (cannotRun)
            *cannotRun = true;
        return false;
    }
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // Having no account to run sway as counts as a machine that cannot run the test, not as a
    // fault of sway; the reason is left in `error` by the call.
    const std::optional<TestUser::Account> owner = TestUser::compositorAccount(error);
    if (!owner) {
        if (cannotRun)
            *cannotRun = true;
        return false;
    }
    // The other user walks through this folder to its runtime folder and config.
    if (TestUser::isOtherUser())
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0711);
    m_runtimeDir = m_dir.filePath(QStringLiteral("runtime"));
    QDir().mkpath(m_runtimeDir);
    const QByteArray runtime = QFile::encodeName(m_runtimeDir);
    // A runtime folder is expected to belong to its user with mode 0700, hence both the mode and
    // the owner.
    if (::chmod(runtime.constData(), 0700) != 0 || ::chown(runtime.constData(), owner->uid, owner->gid) != 0) {
        *error = QStringLiteral("cannot prepare %1").arg(m_runtimeDir);
        return false;
    }
    const QString config = m_dir.filePath(QStringLiteral("config"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write %1").arg(config);
        return false;
    }
    // HEADLESS-1 is the name wlroots gives its first headless output. At position 0,0 the output's
    // coordinates equal those of the layout, which is what screenshot() passes to grim. The last
    // line makes an activation request move the focus instead of only marking the window urgent.
    file.write("output HEADLESS-1 resolution 1280x800 position 0,0\n"
               "xwayland disable\n"
               "focus_on_window_activation focus\n");
    // Written last, so a test's own settings can override the ones above.
    file.write(extraConfig);
    file.close();
    // sway may run as another user and still has to read this.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup);

    // Built from nothing, not from the test's environment, so that a WAYLAND_DISPLAY, DISPLAY or
    // SWAYSOCK of the surrounding desktop does not reach sway.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway = std::make_unique<QProcess>();
    m_sway->setProcessEnvironment(env);
    // Output truncates the file and errors are appended to it, so log() shows both from this run.
    m_sway->setStandardOutputFile(m_dir.filePath(QStringLiteral("sway.log")));
    m_sway->setStandardErrorFile(m_dir.filePath(QStringLiteral("sway.log")), QIODevice::Append);
    const QStringList command = asSwayUser(sway, {QStringLiteral("--config"), config});
    m_sway->start(command.first(), command.mid(1));
    if (!m_sway->waitForStarted(10000)) {
        *error = QStringLiteral("cannot start sway: ") + m_sway->errorString();
        return false;
    }
    // Both paths are looked up again in each round, and m_ipcSocket must be set before message()
    // is called, which reads it. The version request proves that sway answers and has not merely
    // created the socket. An exited sway ends the wait early.
    const bool up = waitUntil(
        [&] {
            if (m_sway->state() == QProcess::NotRunning)
                return true;
            m_ipcSocket = socketIn(m_runtimeDir, QStringLiteral("sway-ipc.*.sock"));
            m_waylandDisplay = socketIn(m_runtimeDir, QStringLiteral("wayland-*"));
            return !m_ipcSocket.isEmpty() && !m_waylandDisplay.isEmpty()
                && message({QStringLiteral("-t"), QStringLiteral("get_version")}).exitCode == 0;
        },
        15000);
    // The wait also succeeds when sway has exited, so its state decides here.
    if (!up || m_sway->state() == QProcess::NotRunning) {
        *error = QStringLiteral("sway did not come up: ") + log();
        return false;
    }
    return true;
}

// DISPLAY is removed so that a client cannot fall back to an X server outside this compositor.
QProcessEnvironment HeadlessSway::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    base.insert(QStringLiteral("SWAYSOCK"), m_ipcSocket);
    base.remove(QStringLiteral("DISPLAY"));
    return base;
}

QStringList HeadlessSway::asSwayUser(const QString &program, const QStringList &arguments) const
{
    return TestUser::command(program, arguments);
}

ProgramResult HeadlessSway::message(const QStringList &arguments) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SWAYSOCK"), m_ipcSocket);
    return runProgram(QStringLiteral("swaymsg"), arguments, env, QString(), 10000);
}

// Walks the tree with a list used as a stack. The last child is taken first, so two windows A and
// B side by side come out as B, A; callers should not read a screen order into the result.
QList<QJsonObject> HeadlessSway::windows() const
{
    const ProgramResult tree = message({QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")});
    QList<QJsonObject> found;
    // If swaymsg failed, its output parses to an empty object, which has no pid, and the result is
    // an empty list.
    QList<QJsonObject> pending{QJsonDocument::fromJson(tree.out.toUtf8()).object()};
    while (!pending.isEmpty()) {
        const QJsonObject node = pending.takeLast();
        const QJsonArray tiled = node.value(QLatin1String("nodes")).toArray();
        const QJsonArray floating = node.value(QLatin1String("floating_nodes")).toArray();
        // sway reports a pid for windows but not for outputs, workspaces or plain containers.
        if (node.contains(QLatin1String("pid")) && tiled.isEmpty() && floating.isEmpty())
            found.append(node);
        for (const QJsonValue &child : tiled)
            pending.append(child.toObject());
        for (const QJsonValue &child : floating)
            pending.append(child.toObject());
    }
    return found;
}

// When several windows match, the first in the order of windows() is returned. An empty title
// matches any.
std::optional<QJsonObject> HeadlessSway::window(const QString &appID, const QString &title) const
{
    for (const QJsonObject &node : windows()) {
        if (node.value(QLatin1String("app_id")).toString() == appID
            && (title.isEmpty() || node.value(QLatin1String("name")).toString() == title))
            return node;
    }
    return std::nullopt;
}

bool HeadlessSway::screenshot(const QString &path, QString *error, const QRect &area) const
{
    QProcessEnvironment env = clientEnvironment(QProcessEnvironment::systemEnvironment());
    QStringList arguments{path};
    // An area at 10,20 of 300 by 200 becomes "-g" "10,20 300x200", put before the path. Without
    // -g, grim takes the whole output.
    if (!area.isEmpty())
        arguments = QStringList{QStringLiteral("-g"), QStringLiteral("%1,%2 %3x%4")
                                                          .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())}
            + arguments;
    const ProgramResult shot = runProgram(QStringLiteral("grim"), arguments, env, QString(), 20000);
    if (shot.exitCode != 0)
        *error = QStringLiteral("grim failed: ") + shot.err;
    return shot.exitCode == 0;
}

// Gives an empty string when the log cannot be opened, as before sway's first launch.
QString HeadlessSway::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("sway.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
