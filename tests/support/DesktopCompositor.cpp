/*
 * Gives a compositor that runs as another user its private folders, starts its processes there and
 * stops them again. A subclass calls prepare() first, since environment() points into the folders
 * made there and m_account is empty until then. It starts the helpers next and the compositor
 * last, because running() looks only at the newest process. The processes append to one
 * compositor.log, which log() reads back.
 */
#include "support/DesktopCompositor.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

DesktopCompositor::~DesktopCompositor()
{
    // The compositor first, its helpers after it. GNOME Shell's exit status at SIGTERM is often a
    // crash of its own; not the test's business.
    for (auto process = m_processes.rbegin(); process != m_processes.rend(); ++process) {
        if ((*process)->state() == QProcess::NotRunning)
            continue;
        (*process)->terminate();
        // terminate() only asks. A process that ignores it is killed after five seconds, so each
        // one holds up the teardown by ten seconds at most, and m_dir is removed only after this
        // loop.
        if (!(*process)->waitForFinished(5000)) {
            (*process)->kill();
            (*process)->waitForFinished(5000);
        }
    }
}

bool DesktopCompositor::prepare(QString *error, bool *cannotRun)
{
    m_account = TestUser::compositorAccount(error);
    if (!m_account || !m_dir.isValid()) {
        // Only this failure marks the machine as unable to run the test; a failed chmod or chown
        // below leaves `cannotRun` as the caller set it.
        if (cannotRun)
            *cannotRun = true;
        return false;
    }
    // The other user walks through this folder to its own.
    ::chmod(QFile::encodeName(m_dir.path()).constData(), 0711);
    for (const QString &folder : {runtimeDir(), home()}) {
        QDir().mkpath(folder);
        const QByteArray path = QFile::encodeName(folder);
        // Giving a folder to another user takes root's rights, so without them prepare() ends
        // here.
        if (::chmod(path.constData(), 0700) != 0 || ::chown(path.constData(), m_account->uid, m_account->gid) != 0) {
            *error = QStringLiteral("cannot prepare %1").arg(folder);
            return false;
        }
    }
    return true;
}

QProcessEnvironment DesktopCompositor::environment(const QString &busAddress) const
{
    // Begins empty instead of copying the test's environment, so that a DISPLAY or QT_QPA_PLATFORM
    // set there does not reach the compositor.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), desktopName());
    return env;
}

QProcess *DesktopCompositor::startAsUser(const QProcessEnvironment &environment, const QString &program,
                                         const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(environment);
    const QString log = path(QStringLiteral("compositor.log"));
    process->setStandardOutputFile(log, QIODevice::Append);
    process->setStandardErrorFile(log, QIODevice::Append);
    const QStringList command = asCompositorUser(program, arguments);
    process->start(command.first(), command.mid(1));
    // A process that does not start is destroyed here and never enters m_processes. The pointer
    // returned otherwise stays owned by that list.
    if (!process->waitForStarted(10000))
        return nullptr;
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

bool DesktopCompositor::running() const
{
    return !m_processes.empty() && m_processes.back()->state() != QProcess::NotRunning;
}

QProcessEnvironment DesktopCompositor::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    // Without DISPLAY a client cannot fall back to an X server.
    base.remove(QStringLiteral("DISPLAY"));
    return base;
}

QStringList DesktopCompositor::asCompositorUser(const QString &program, const QStringList &arguments) const
{
    return TestUser::command(program, arguments);
}

QString DesktopCompositor::log() const
{
    QFile file(path(QStringLiteral("compositor.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
