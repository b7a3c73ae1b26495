/*
 * Makes this program the default browser, and reads, restores and names default applications. An
 * offer sets each web type through GIO and, if one fails, walks the command list until an entry
 * succeeds; both ways end in finishOffer, which emits the signal and queues the caller's callback.
 * Reading and restoring combine xdg-settings, for the web browser, with MimeDefaults, for the
 * single types. Commands judged by exit status go through run, which answers from the event loop,
 * so this object has to live until then.
 */
#include "platform/linux/LinuxDesktopIntegration.h"

#include "platform/Workspace.h"
#include "platform/linux/MimeDefaults.h"

#include <QPointer>
#include <QProcess>

namespace {

const QString kXdgSettings = QStringLiteral("xdg-settings");
const QString kWebBrowser = QStringLiteral("default-web-browser");

QString ownDesktopID()
{
    return ownBundleID() + QStringLiteral(".desktop");
}

// KDE keeps a browser of its own beside the MIME defaults, which only xdg-settings writes.
bool onKde()
{
    // The variable is a list separated by colons and an entry must match as a whole, in either
    // case: "X:kde" counts, "KDE4" does not.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':').contains(QStringLiteral("KDE"), Qt::CaseInsensitive);
}

} // namespace

QList<DesktopCommand> defaultBrowserCommands()
{
    using Success = DesktopCommand::Success;
    // The order matters twice: offerFinished reports the index, and a window that merely starts
    // counts as success, so the entries after it are not tried.
    return {
        {kXdgSettings, {QStringLiteral("set"), kWebBrowser, ownDesktopID()}, Success::exitStatusZero},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("default-apps")}, Success::started},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_componentchooser")},
         Success::started},
    };
}

LinuxDesktopIntegration::LinuxDesktopIntegration(QList<DesktopCommand> commands, QObject *parent)
    : QObject(parent), m_commands(std::move(commands))
{
}

void LinuxDesktopIntegration::offerAsDefaultBrowser(std::function<void()> done)
{
    // As the desktops' own settings panels do: GIO writes the user's mimeapps.list and leaves the
    // desktop entry alone, where xdg-settings rewrites a user's copy of it that lacks a type it
    // wants. So xdg-settings runs only for KDE's own setting, and the commands only when GIO
    // could not set every type.
    bool set = true;
    // setDefaultFor returns an error text, empty on success. It stands before `&& set` so that the
    // remaining types are still set after one has failed; the other way round, the first failure
    // would skip them.
    for (const QString &type : BrowserDefaults::webTypes())
        set = MimeDefaults::setDefaultFor(type, ownDesktopID()).isEmpty() && set;
    if (!set) {
        tryFrom(0, std::move(done));
        return;
    }
    // The exit code of xdg-settings is ignored, as the types are already set through GIO.
    // Elsewhere the finish is queued, so that the signal, too, comes only after this call has
    // returned.
    if (onKde())
        run(kXdgSettings, {QStringLiteral("set"), kWebBrowser, ownDesktopID()},
            [this, done](int, const QString &, const QString &) { finishOffer(kSetThroughGio, done); });
    else
        QMetaObject::invokeMethod(this, [this, done] { finishOffer(kSetThroughGio, done); }, Qt::QueuedConnection);
}

void LinuxDesktopIntegration::finishOffer(int succeeded, const std::function<void()> &done)
{
    // The signal goes out at once, while `done` waits for the event loop and so never runs inside
    // the caller's own call.
    Q_EMIT offerFinished(succeeded);
    if (done)
        QMetaObject::invokeMethod(this, done, Qt::QueuedConnection);
}

void LinuxDesktopIntegration::tryFrom(int index, std::function<void()> done)
{
    // Window commands that fail to start are passed over within the loop; an exit-status command
    // leaves it, and its callback resumes at the next index. If xdg-settings exits with 1 and
    // gnome-control-center cannot start, systemsettings is tried and reported as 2.
    for (; index < m_commands.size(); ++index) {
        const DesktopCommand &command = m_commands.at(index);
        if (command.success == DesktopCommand::Success::started) {
            if (QProcess::startDetached(command.program, command.arguments)) {
                finishOffer(index, done);
                return;
            }
            continue;
        }
        run(command.program, command.arguments, [this, index, done](int exitCode, const QString &, const QString &) {
            if (exitCode == 0)
                finishOffer(index, done);
            else
                tryFrom(index + 1, done);
        });
        return;
    }
    // Reached when the list is used up, and at once when it is empty.
    finishOffer(-1, done);
}

void LinuxDesktopIntegration::run(const QString &program, const QStringList &arguments,
                                  std::function<void(int, const QString &, const QString &)> done)
{
    auto *process = new QProcess(this);
    process->setProgram(program);
    process->setArguments(arguments);
    // A command that tries to read input gets end of file instead of waiting for an answer.
    process->setStandardInputFile(QProcess::nullDevice());
    QPointer<LinuxDesktopIntegration> self(this);
    // Exactly one of the two fires for a process: finished once it ran, errorOccurred
    // (FailedToStart) when it never did.
    connect(process, &QProcess::finished, this,
            [self, process, done](int exitCode, QProcess::ExitStatus status) {
                // The process is the sender of the signal being handled, so it must not be deleted
                // before the handler returns.
                process->deleteLater();
                if (self)
                    done(status == QProcess::NormalExit ? exitCode : -1,
                         QString::fromLocal8Bit(process->readAllStandardOutput()),
                         QString::fromLocal8Bit(process->readAllStandardError()));
            });
    connect(process, &QProcess::errorOccurred, this, [self, process, done](QProcess::ProcessError error) {
        // A crash raises errorOccurred as well as finished; answering here too would call `done`
        // twice.
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        if (self)
            done(-1, QString(), process->errorString());
    });
    process->start();
}

void LinuxDesktopIntegration::readBrowserDefaults(std::function<void(const BrowserDefaults &)> done)
{
    // The types are read even when xdg-settings fails; webBrowser then just stays unset. A type
    // without a default is left out of the map, so applying the result later does not touch it.
    run(kXdgSettings, {QStringLiteral("get"), kWebBrowser}, [done](int exitCode, const QString &out, const QString &) {
        BrowserDefaults defaults;
        const QString id = out.trimmed();
        if (exitCode == 0 && BrowserDefaults::isDesktopID(id))
            defaults.webBrowser = id;
        for (const QString &type : BrowserDefaults::webTypes()) {
            if (const std::optional<QString> app = MimeDefaults::defaultFor(type))
                defaults.byType.insert(type, *app);
        }
        done(defaults);
    });
}

void LinuxDesktopIntegration::applyBrowserDefaults(const BrowserDefaults &defaults,
                                                   std::function<void(const QString &)> done)
{
    // xdg-settings first, since on some desktops it also writes mimeapps.list, which GIO then
    // brings to exactly what was recorded.
    const auto applyTypes = [defaults, done](const QString &webBrowserError) {
        // Failures are gathered rather than ending the work, so one bad type does not keep the
        // others from being restored. An empty result means that everything succeeded.
        QStringList failures;
        if (!webBrowserError.isEmpty())
            failures << webBrowserError;
        for (auto it = defaults.byType.begin(); it != defaults.byType.end(); ++it) {
            if (const QString error = MimeDefaults::setDefaultFor(it.key(), it.value()); !error.isEmpty())
                failures << QStringLiteral("%1: %2").arg(it.key(), error);
        }
        done(failures.join(QStringLiteral("; ")));
    };
    // With no web browser recorded, xdg-settings is skipped. The types are still applied from the
    // event loop, so `done` comes after this call has returned in both cases.
    if (defaults.webBrowser.isEmpty()) {
        QMetaObject::invokeMethod(this, [applyTypes] { applyTypes({}); }, Qt::QueuedConnection);
        return;
    }
    run(kXdgSettings, {QStringLiteral("set"), kWebBrowser, defaults.webBrowser},
        [applyTypes](int exitCode, const QString &, const QString &err) {
            // Prefers what the command wrote to standard error. With nothing there and exit code
            // 3, the text ends in "failed: exit status 3".
            applyTypes(exitCode == 0 ? QString()
                                     : QStringLiteral("xdg-settings set %1 failed: %2")
                                           .arg(kWebBrowser, err.trimmed().isEmpty() ? QStringLiteral("exit status %1").arg(exitCode) : err.trimmed()));
        });
}

std::optional<QString> LinuxDesktopIntegration::applicationName(const QString &desktopID) const
{
    return MimeDefaults::applicationName(desktopID);
}
