#include "support/HeadlessKWin.h"

#include "support/TestUser.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSocketName = QStringLiteral("wayland-kwin");

} // namespace

HeadlessKWin::~HeadlessKWin()
{
    if (m_kwin && m_kwin->state() != QProcess::NotRunning) {
        m_kwin->terminate();
        if (!m_kwin->waitForFinished(5000)) {
            m_kwin->kill();
            m_kwin->waitForFinished(5000);
        }
    }
}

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
    const std::optional<TestUser::Account> owner = TestUser::compositorAccount(error);
    if (!owner || !m_dir.isValid()) {
        if (cannotRun)
            *cannotRun = true;
        return false;
    }
    m_busAddress = busAddress;
    const QByteArray dir = QFile::encodeName(m_dir.path());
    ::chmod(dir.constData(), 0711);
    const QString bin = m_dir.filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    const QString copy = bin + QStringLiteral("/kwin_wayland");
    if (!QFile::copy(installed, copy)) {
        *error = QStringLiteral("cannot copy %1").arg(installed);
        return false;
    }
    ::chmod(QFile::encodeName(bin).constData(), 0755);
    ::chmod(QFile::encodeName(copy).constData(), 0755);
    m_runtimeDir = m_dir.filePath(QStringLiteral("runtime"));
    const QString home = m_dir.filePath(QStringLiteral("home"));
    for (const QString &folder : {m_runtimeDir, home}) {
        QDir().mkpath(folder);
        const QByteArray path = QFile::encodeName(folder);
        if (::chmod(path.constData(), 0700) != 0 || ::chown(path.constData(), owner->uid, owner->gid) != 0) {
            *error = QStringLiteral("cannot prepare %1").arg(folder);
            return false;
        }
    }

    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/bin:/bin")));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDir);
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    m_kwin = std::make_unique<QProcess>();
    m_kwin->setProcessEnvironment(env);
    m_kwin->setStandardOutputFile(m_dir.filePath(QStringLiteral("kwin.log")));
    m_kwin->setStandardErrorFile(m_dir.filePath(QStringLiteral("kwin.log")), QIODevice::Append);
    const QStringList command = asCompositorUser(
        copy, {QStringLiteral("--virtual"), QStringLiteral("--no-lockscreen"), QStringLiteral("--socket"), kSocketName,
               QStringLiteral("--width"), QStringLiteral("1280"), QStringLiteral("--height"), QStringLiteral("800")});
    m_kwin->start(command.first(), command.mid(1));
    if (!m_kwin->waitForStarted(10000)) {
        *error = QStringLiteral("cannot start KWin: ") + m_kwin->errorString();
        return false;
    }
    m_waylandDisplay = m_runtimeDir + u'/' + kSocketName;
    const bool up = waitUntil(
        [&] {
            return m_kwin->state() == QProcess::NotRunning
                || (QFile::exists(m_waylandDisplay)
                    && scripting(QStringLiteral("isScriptLoaded"), {QStringLiteral("none")}).exitCode == 0);
        },
        20000);
    if (!up || m_kwin->state() == QProcess::NotRunning) {
        *error = QStringLiteral("KWin did not come up: ") + log();
        return false;
    }
    return true;
}

QProcessEnvironment HeadlessKWin::clientEnvironment(QProcessEnvironment base) const
{
    base.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
    base.remove(QStringLiteral("DISPLAY"));
    return base;
}

QStringList HeadlessKWin::asCompositorUser(const QString &program, const QStringList &arguments) const
{
    return TestUser::command(program, arguments);
}

ProgramResult HeadlessKWin::scripting(const QString &method, const QStringList &arguments) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    return runProgram(QStringLiteral("gdbus"),
                      QStringList{QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("org.kde.KWin"), QStringLiteral("--object-path"),
                                  QStringLiteral("/Scripting"), QStringLiteral("--method"),
                                  QStringLiteral("org.kde.kwin.Scripting.") + method, QStringLiteral("--")}
                          + arguments,
                      env, QString(), 10000);
}

QStringList HeadlessKWin::runScript(const QString &code, QString *error) const
{
    // What the script prints goes to KWin's log after a mark of this run's own.
    const QString mark = QUuid::createUuid().toString(QUuid::Id128);
    const QString path = m_dir.filePath(mark + QStringLiteral(".js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write ") + path;
        return {};
    }
    file.write(QStringLiteral("function say(text) { print('%1 ' + text); }\n%2\nprint('%1 done');\n")
                   .arg(mark, code)
                   .toUtf8());
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const ProgramResult loaded = scripting(QStringLiteral("loadScript"), {path, mark});
    const QString id = QRegularExpression(QStringLiteral("\\((-?\\d+),\\)")).match(loaded.out).captured(1);
    if (id.isEmpty() || id.startsWith(u'-')) {
        *error = QStringLiteral("KWin did not load the script: ") + loaded.out + loaded.err;
        return {};
    }
    // KWin 5 serves the script at /N, KWin 6 at /Scripting/ScriptN.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    ProgramResult ran;
    for (const QString &object : QStringList{QStringLiteral("/Scripting/Script") + id, QStringLiteral("/") + id}) {
        ran = runProgram(QStringLiteral("gdbus"),
                         {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                          QStringLiteral("org.kde.KWin"), QStringLiteral("--object-path"), object,
                          QStringLiteral("--method"), QStringLiteral("org.kde.kwin.Script.run")},
                         env, QString(), 10000);
        if (ran.exitCode == 0)
            break;
    }
    QStringList printed;
    const QString prefix = QStringLiteral("js: ") + mark + u' ';
    if (ran.exitCode == 0) {
        waitUntil([&] { return log().contains(prefix + QStringLiteral("done")); }, 10000);
        for (const QString &line : log().split(u'\n')) {
            if (line.startsWith(prefix) && line != prefix + QStringLiteral("done"))
                printed << line.mid(prefix.size());
        }
    } else {
        *error = QStringLiteral("KWin did not run the script: ") + ran.err;
    }
    scripting(QStringLiteral("unloadScript"), {mark});
    return printed;
}

QString HeadlessKWin::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("kwin.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}
