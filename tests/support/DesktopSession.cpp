/*
 * Builds a private login session for end-to-end tests: an XDG tree, an installed Pathwick set as
 * the web handler, and a session bus. They are tied together by m_env, the environment that the
 * bus, run() and start() receive. The constructor's order matters: the program and the handler
 * list are in place before the bus starts, and the bus address enters m_env only after that.
 * servicePid() asks the bus who owns Pathwick's name, and stopService() relies on it to end that
 * process and to see that it is gone.
 */
#include "support/DesktopSession.h"

#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QThread>

#include <csignal>
#include <sys/stat.h>
#include <stdexcept>

namespace {

// Turns a failed step into an exception. Thrown from the constructor it leaves no session object,
// so ~DesktopSession() does not run and stopService() never meets a session that is half built.
void check(bool ok, const QString &what)
{
    if (!ok)
        throw std::runtime_error(what.toStdString());
}

} // namespace

Rule makeRule(Rule::MatchType type, const QString &pattern, const QString &browser, std::optional<QString> source)
{
    // Each call makes a new id, so two rules with equal arguments are still different rules.
    return Rule{QUuid::createUuid(), QString(), pattern, type, browser, true, std::move(source)};
}

QStringList asApplication(const QString &desktopFile, const QString &command)
{
    // `$$` is the pid of the sh that reads this text. exec keeps that pid through env and into the
    // inner sh, so in process 4242 the variable holds 4242, the very process that runs `command`.
    // The single quotes keep the outer sh from expanding either text, which is why neither may
    // hold one.
    return {QStringLiteral("-c"),
            QStringLiteral("exec env GIO_LAUNCHED_DESKTOP_FILE='%1' GIO_LAUNCHED_DESKTOP_FILE_PID=$$ sh -c '%2'")
                .arg(desktopFile, command)};
}

QStringList firstArguments(const QList<QStringList> &runs)
{
    QStringList out;
    // value(0) is an empty string for a run without arguments, so the result stays in step with
    // `runs`: {{"a", "b"}, {}} gives {"a", ""}.
    for (const QStringList &run : runs)
        out << run.value(0);
    return out;
}

// m_xdg is declared before m_prefix and is therefore built by the time its root() is read here.
DesktopSession::DesktopSession(const QString &installedPrefix)
    : m_prefix(installedPrefix.isEmpty() ? m_xdg.root() + QStringLiteral("/prefix") : installedPrefix)
{
    if (installedPrefix.isEmpty()) {
        // Install the program exactly as `make run` does, into a prefix of this session.
        QProcess install;
        install.start(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(PATHWICK_BINARY_DIR),
                                                QStringLiteral("--prefix"), prefix()});
        check(install.waitForFinished(60000) && install.exitCode() == 0,
              QStringLiteral("cmake --install failed: ") + QString::fromLocal8Bit(install.readAllStandardError()));
    }

    m_env = QProcessEnvironment::systemEnvironment();
    m_env.insert(QStringLiteral("HOME"), m_xdg.root());
    m_env.insert(QStringLiteral("XDG_DATA_HOME"), m_xdg.dataHome());
    m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_xdg.configHome());
    // The prefix comes first, so its desktop entries win over entries of the same name under
    // /usr/share.
    m_env.insert(QStringLiteral("XDG_DATA_DIRS"), prefix() + QStringLiteral("/share:/usr/share"));
    m_env.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_xdg.root() + QStringLiteral("/etc/xdg"));
    m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_xdg.root());
    m_env.insert(QStringLiteral("XDG_STATE_HOME"), m_xdg.root() + QStringLiteral("/.local/state"));
    // A program started here must not find the display of whoever runs the tests; a test that has
    // a compositor adds its variables through setEnvironment().
    m_env.remove(QStringLiteral("DISPLAY"));
    m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    m_env.remove(QStringLiteral("XDG_CURRENT_DESKTOP"));
    m_env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the test's own offscreen setting

    QFile mimeapps(m_xdg.configHome() + QStringLiteral("/mimeapps.list"));
    check(mimeapps.open(QIODevice::WriteOnly), QStringLiteral("cannot write mimeapps.list"));
    mimeapps.write("[Default Applications]\n"
                   "x-scheme-handler/http=com.zorvet.Pathwick.desktop\n"
                   "x-scheme-handler/https=com.zorvet.Pathwick.desktop\n"
                   "text/html=com.zorvet.Pathwick.desktop\n");
    mimeapps.close();
    run(QStringLiteral("update-desktop-database"), {prefix() + QStringLiteral("/share/applications")});

    m_bus = std::make_unique<PrivateBus>(m_xdg.root(), m_env);
    // Until this is set, m_env holds whatever bus address the test itself inherited, and `gdbus
    // --session` in servicePid() would ask that bus.
    m_env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus->address());
}

DesktopSession::~DesktopSession()
{
    // Waits, so that the folder is not taken away while Pathwick still saves into it.
    stopService();
}

void DesktopSession::openToCompositorUser() const
{
    ::chmod(QFile::encodeName(m_xdg.root()).constData(), 0711);
    ::chmod(QFile::encodeName(m_xdg.root() + QStringLiteral("/bus")).constData(), 0777);
}

QString DesktopSession::prefix() const
{
    return m_prefix;
}

QString DesktopSession::pathwick() const
{
    return prefix() + QStringLiteral("/bin/pathwick");
}

QString DesktopSession::sender() const
{
    return prefix() + QStringLiteral("/libexec/pathwick/pathwick-open");
}

void DesktopSession::setActivationEnvironment(const QString &name, const QString &value)
{
    // m_env serves the programs that this class starts itself. The bus keeps a separate
    // environment for those it activates, so the value has to be given in both places.
    setEnvironment(name, value);
    const Result result = run(QStringLiteral("dbus-update-activation-environment"), {name + u'=' + value});
    check(result.exitCode == 0, QStringLiteral("dbus-update-activation-environment failed: ") + result.err);
}

void DesktopSession::writeSettings(const QList<Rule> &rules, const QString &fallback)
{
    QSettings settings(m_xdg.configHome() + QStringLiteral("/zorvet/Pathwick.conf"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("com.zorvet.Pathwick.rules.v2"), encodeRules(rules).value());
    settings.setValue(QStringLiteral("com.zorvet.Pathwick.fallback"), fallback);
    // Writes the file now and not when `settings` is destroyed, so that status() can report a
    // failed write.
    settings.sync();
    check(settings.status() == QSettings::NoError, QStringLiteral("cannot write the settings"));
}

DesktopSession::Result DesktopSession::run(const QString &program, const QStringList &arguments,
                                           const QString &workingDirectory) const
{
    return runProgram(program, arguments, m_env, workingDirectory);
}

std::unique_ptr<QProcess> DesktopSession::start(const QString &program, const QStringList &arguments) const
{
    // The caller owns the process, and destroying a QProcess that still runs kills it.
    auto process = std::make_unique<QProcess>();
    process->setProcessEnvironment(m_env);
    process->setStandardOutputFile(m_bus->logPath(), QIODevice::Append);
    process->setStandardErrorFile(m_bus->logPath(), QIODevice::Append);
    process->start(program, arguments);
    check(process->waitForStarted(10000), QStringLiteral("cannot start ") + program);
    return process;
}

QList<QStringList> DesktopSession::waitForBrowser(const QString &id, int count, int timeoutMs) const
{
    // More runs than `count` end the wait too. A timeout is not an error here: the caller gets
    // what has arrived and compares it.
    waitUntil([&] { return m_xdg.received(id).size() >= count; }, timeoutMs);
    // A little longer, so that a link delivered twice would show.
    QThread::msleep(200);
    return m_xdg.received(id);
}

QString DesktopSession::busLog() const
{
    return m_bus->log();
}

bool DesktopSession::stopService(int signal) const
{
    const qint64 pid = servicePid();
    if (pid == 0)
        return true;
    if (::kill(pid_t(pid), signal) != 0)
        return false;
    // Both conditions share this deadline. The name can become free while the process is still
    // saving, so its /proc entry has to go as well.
    const QDeadlineTimer deadline(10000);
    // The bus reaps its child, so the process is gone once its /proc entry is.
    while (servicePid() != 0 || QFile::exists(QStringLiteral("/proc/%1").arg(pid))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

qint64 DesktopSession::servicePid() const
{
    // The question goes to the bus itself, so asking does not start Pathwick. gdbus fails when the
    // name has no owner, and also when the bus cannot be reached; both give 0.
    const Result result = run(QStringLiteral("gdbus"),
                              {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                               QStringLiteral("org.freedesktop.DBus"), QStringLiteral("--object-path"),
                               QStringLiteral("/org/freedesktop/DBus"), QStringLiteral("--method"),
                               QStringLiteral("org.freedesktop.DBus.GetConnectionUnixProcessID"),
                               QStringLiteral("com.zorvet.Pathwick")});
    if (result.exitCode != 0)
        return 0;
    // "(uint32 1234,)"
    const QString digits = result.out.section(u' ', 1).remove(QStringLiteral(",)")).trimmed();
    // For the answer above, section() leaves "1234,)" with its newline, and remove() and trimmed()
    // reduce that to "1234". Text that is no number gives 0.
    return digits.toLongLong();
}
