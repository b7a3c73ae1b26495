#include "platform/linux/BrowserLauncher.h"

#include "platform/linux/BrowserFamilies.h"
#include "platform/linux/BusActivation.h"
#include "routing/Logging.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QPointer>
#include <QStringDecoder>

#include <sys/mman.h>
#include <unistd.h>

// The launcher thread's own object, which its tasks run on; it keeps GLib's session bus open
// from the first launch on.
class LaunchThreadContext : public QObject {
public:
    void holdSessionBus()
    {
        if (!m_sessionBus)
            m_sessionBus.emplace();
    }

private:
    std::optional<DesktopEntryLaunch::SessionBusHold> m_sessionBus;
};

namespace {

void logSuccess(const LaunchRequest &request)
{
    qCDebug(lcLauncher).noquote()
        << QStringLiteral("Successfully opened %1 in %2").arg(request.linkText, request.bundleID);
}

void logFailure(const LaunchRequest &request, const QString &message)
{
    qCCritical(lcLauncher).noquote()
        << QStringLiteral("Failed to open %1 in %2: %3").arg(request.linkText, request.bundleID, message);
}

// The trimmed standard error when it is text, else the status; a process killed by a signal
// that said nothing is named by the signal.
QString failureMessage(const ChildWatch::Exit &exit)
{
    const QString status = exit.code ? QStringLiteral("exit code %1").arg(*exit.code)
                                     : QStringLiteral("killed by signal %1").arg(exit.signal);
    if (!exit.errorOutput)
        return status;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = QString(decoder(*exit.errorOutput)).trimmed();
    if (decoder.hasError() || (text.isEmpty() && !exit.code))
        return status;
    return text;
}

// A file rather than a pipe: whatever the browser and its children write after the window has
// nobody to read it, and a pipe without a reader would kill them with SIGPIPE.
int captureFile()
{
    return ::memfd_create("pathwick-browser-stderr", MFD_CLOEXEC);
}

} // namespace

BrowserLauncher::BrowserLauncher(const Workspace &workspace, QDBusConnection bus, Scheduler &scheduler, QObject *parent)
    : BrowserLauncher(workspace, std::move(bus), scheduler, Limits(), parent)
{
}

BrowserLauncher::BrowserLauncher(const Workspace &workspace, QDBusConnection bus, Scheduler &scheduler, Limits limits,
                                 QObject *parent)
    : QObject(parent), m_workspace(workspace), m_bus(std::move(bus)), m_limits(limits),
      m_children(scheduler, limits.earlyExitWindow), m_scopes(m_bus), m_glibContext(new LaunchThreadContext)
{
    m_glibThread.setObjectName(QStringLiteral("launcher"));
    m_glibContext->moveToThread(&m_glibThread);
    connect(&m_glibThread, &QThread::finished, m_glibContext, &QObject::deleteLater);
    m_glibThread.start();
}

BrowserLauncher::~BrowserLauncher()
{
    m_glibThread.quit();
    m_glibThread.wait();
}

void BrowserLauncher::open(const LaunchRequest &request)
{
    open(request, {});
}

void BrowserLauncher::open(const LaunchRequest &request, const QStringList &extraArguments)
{
    const QPointer<BrowserLauncher> self(this);
    QMetaObject::invokeMethod(m_glibContext, [this, self, request, extraArguments] {
        m_glibContext->holdSessionBus();
        // The profile is looked up at each launch, in the browser's own files, so that one made or
        // removed since the rule was written counts as it is now.
        BrowserFamilies::Arguments profile = BrowserFamilies::launchArguments(
            request.bundleID, request.profile, request.privateWindow, BrowserFamilies::Homes::fromEnvironment());
        for (const QString &warning : std::as_const(profile.warnings))
            qCWarning(lcLauncher).noquote() << warning;
        const QStringList arguments = extraArguments + profile.arguments;
        int captureFd = -1;
        if (m_captured.fetch_add(1) < m_limits.capturedStreams)
            captureFd = captureFile();
        if (captureFd < 0)
            m_captured.fetch_sub(1);
        const DesktopEntryLaunch::Outcome outcome =
            DesktopEntryLaunch::launch(m_workspace, request, arguments, captureFd);
        if (outcome.kind != DesktopEntryLaunch::Outcome::Kind::spawned && captureFd >= 0) {
            ::close(captureFd);
            m_captured.fetch_sub(1);
            captureFd = -1;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, request, outcome, captureFd] {
            if (self)
                self->launched(request, outcome, captureFd);
            else if (captureFd >= 0)
                ::close(captureFd);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void BrowserLauncher::launched(const LaunchRequest &request, const DesktopEntryLaunch::Outcome &outcome, int captureFd)
{
    using Kind = DesktopEntryLaunch::Outcome::Kind;
    switch (outcome.kind) {
    case Kind::notFound:
        qCCritical(lcLauncher).noquote()
            << QStringLiteral("No application found for bundle ID: %1").arg(request.bundleID);
        return;
    case Kind::refused:
        qCCritical(lcLauncher).noquote() << QStringLiteral("Failed to launch %1 for %2 in %3: %4")
                                                .arg(outcome.location, request.linkText, request.bundleID, outcome.reason);
        return;
    case Kind::overBus:
        openOverBus(request, outcome.busName);
        return;
    case Kind::spawned:
        watchSpawned(request, outcome.pid, captureFd);
        return;
    }
}

void BrowserLauncher::openOverBus(const LaunchRequest &request, const QString &busName)
{
    const QDBusMessage call = BusActivation::openMessage(busName, request.linkText, request.activationToken);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_limits.busTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, request] {
        if (watcher->isError())
            logFailure(request, watcher->error().message());
        else
            logSuccess(request);
        watcher->deleteLater();
    });
}

void BrowserLauncher::watchSpawned(const LaunchRequest &request, pid_t pid, int captureFd)
{
    m_scopes.moveInto(pid, request.bundleID);
    const bool captured = captureFd >= 0;
    m_children.watch(pid, captureFd, [this, request, captured](const std::optional<ChildWatch::Exit> &exit) {
        if (captured)
            m_captured.fetch_sub(1);
        // Still running, or handed the link to a running instance of itself and ended.
        if (!exit || exit->code == 0)
            logSuccess(request);
        else
            logFailure(request, failureMessage(*exit));
    });
}
