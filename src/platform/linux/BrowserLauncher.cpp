#include "platform/linux/BrowserLauncher.h"

#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "platform/linux/BrowserFamilies.h"
#include "platform/linux/BusActivation.h"
#include "routing/Logging.h"

#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QPointer>
#include <QStringDecoder>

#include <malloc.h>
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

// A link handed to the launcher thread. Whichever side takes it first, that thread to launch it or
// a quitting program to give up on it, has it alone.
struct BrowserLauncher::Pending {
    explicit Pending(LaunchRequest request) : request(std::move(request)) {}
    bool take() { return !m_taken.exchange(true); }

    const LaunchRequest request;
    // The launcher thread has handed the link back; main thread only.
    bool backOnMain = false;

private:
    std::atomic<bool> m_taken = false;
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

namespace {

qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

BrowserLauncher::BrowserLauncher(const Workspace &workspace, QDBusConnection bus, Scheduler &scheduler, QObject *parent)
    : BrowserLauncher(workspace, std::move(bus), scheduler, Limits(), parent)
{
}

BrowserLauncher::BrowserLauncher(const Workspace &workspace, QDBusConnection bus, Scheduler &scheduler, Limits limits,
                                 QObject *parent)
    : QObject(parent), m_workspace(workspace), m_bus(std::move(bus)), m_scheduler(scheduler), m_limits(limits),
      m_children(scheduler, limits.earlyExitWindow), m_scopes(m_bus), m_glibThread(new QThread),
      m_glibContext(new LaunchThreadContext)
{
    m_glibThread->setObjectName(QStringLiteral("launcher"));
    m_glibContext->moveToThread(m_glibThread);
    connect(m_glibThread, &QThread::finished, m_glibContext, &QObject::deleteLater);
    m_glibThread->start();
    // GLib's bus connection and its index of the applications folders are made on the first
    // launch; made now, while the rest of the program starts, the first link does not wait for
    // them. Timed like a link's lookup, so that links behind one that never ends are failed.
    QMetaObject::invokeMethod(m_glibContext, [this] {
        m_busySince = steadyMs();
        m_glibContext->holdSessionBus();
        m_workspace.applicationLocation(QStringLiteral("com.zorvet.Pathwick.NoSuchEntry"));
        m_busySince = 0;
    }, Qt::QueuedConnection);
}

BrowserLauncher::~BrowserLauncher()
{
    m_glibThread->quit();
    if (m_glibThread->wait(QDeadlineTimer(1000)))
        delete m_glibThread;
    else
        qCWarning(lcLauncher) << "GLib is still looking up a desktop entry; leaving it behind.";
}


void BrowserLauncher::watchLookups()
{
    if (std::exchange(m_watching, true))
        return;
    m_scheduler.after(std::chrono::seconds(1), this, [this] {
        m_watching = false;
        const qint64 busySince = m_busySince.load();
        const bool stuck = busySince != 0 && steadyMs() - busySince >= m_limits.lookupBound.count();
        bool waiting = false;
        for (auto it = m_unsettled.begin(); it != m_unsettled.end();) {
            Pending &pending = *it->second;
            if (pending.backOnMain || !stuck) {
                waiting = waiting || !pending.backOnMain;
                ++it;
                continue;
            }
            pending.take();
            logFailure(pending.request,
                       QStringLiteral("GLib did not answer within %1 s while finding the browser's desktop entry (is "
                                      "there a symlink loop in an applications folder?)")
                           .arg(m_limits.lookupBound.count() / 1000.0));
            it = m_unsettled.erase(it);
        }
        finishIfSettled();
        if (waiting || stuck)
            watchLookups();
    });
}

void BrowserLauncher::open(const LaunchRequest &request)
{
    open(request, {});
}

void BrowserLauncher::open(const LaunchRequest &request, const QStringList &extraArguments)
{
    const quint64 serial = ++m_serial;
    auto pending = std::make_shared<Pending>(request);
    m_unsettled.emplace(serial, pending);
    const QPointer<BrowserLauncher> self(this);
    watchLookups();
    QMetaObject::invokeMethod(m_glibContext, [this, self, serial, pending, extraArguments] {
        // Given up on while it waited: the program is quitting, or GLib did not answer, and the
        // link has been logged.
        if (!pending->take())
            return;
        m_busySince = steadyMs();
        m_glibContext->holdSessionBus();
        const LaunchRequest &request = pending->request;
        // The profile is looked up at each launch, in the browser's own files, so that one made or
        // removed since the rule was written counts as it is now. Most links need neither.
        QStringList arguments = extraArguments;
        if (!request.profile.isEmpty() || request.privateWindow) {
            const BrowserFamilies::Arguments profile = BrowserFamilies::launchArguments(
                request.bundleID, request.profile, request.privateWindow, BrowserFamilies::Homes::fromEnvironment());
            for (const QString &warning : profile.warnings)
                qCWarning(lcLauncher).noquote() << warning;
            arguments += profile.arguments;
        }
        int captureFd = -1;
        if (m_captured.fetch_add(1) < m_limits.capturedStreams)
            captureFd = captureFile();
        if (captureFd < 0)
            m_captured.fetch_sub(1);
        const DesktopEntryLaunch::Outcome outcome =
            DesktopEntryLaunch::launch(m_workspace, request, arguments, captureFd);
        m_busySince = 0;
        if (outcome.kind != DesktopEntryLaunch::Outcome::Kind::spawned && captureFd >= 0) {
            ::close(captureFd);
            m_captured.fetch_sub(1);
            captureFd = -1;
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [self, serial, pending, outcome, captureFd] {
            if (self)
                self->launched(serial, pending->request, outcome, captureFd);
            else if (captureFd >= 0)
                ::close(captureFd);
        }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

const LaunchRequest *BrowserLauncher::requestOf(quint64 serial) const
{
    const auto found = m_unsettled.find(serial);
    return found == m_unsettled.end() ? nullptr : &found->second->request;
}

void BrowserLauncher::launched(quint64 serial, const LaunchRequest &given, const DesktopEntryLaunch::Outcome &outcome,
                               int captureFd)
{
    using Kind = DesktopEntryLaunch::Outcome::Kind;
    const auto found = m_unsettled.find(serial);
    if (found != m_unsettled.end())
        found->second->backOnMain = true;
    const LaunchRequest *request = requestOf(serial);
    if (!request) {
        // Logged as not opened when the program gave up waiting; a browser started after all
        // is left to run, and said so.
        if (outcome.kind == Kind::spawned)
            qCInfo(lcLauncher).noquote()
                << QStringLiteral("Opened %1 in %2 after all, once GLib answered").arg(given.linkText, given.bundleID);
        if (captureFd >= 0) {
            ::close(captureFd);
            m_captured.fetch_sub(1);
        }
        return;
    }
    switch (outcome.kind) {
    case Kind::notFound:
        qCCritical(lcLauncher).noquote()
            << QStringLiteral("No application found for bundle ID: %1").arg(request->bundleID);
        settle(serial);
        return;
    case Kind::refused:
        qCCritical(lcLauncher).noquote() << QStringLiteral("Failed to launch %1 for %2 in %3: %4")
                                                .arg(outcome.location, request->linkText, request->bundleID, outcome.reason);
        settle(serial);
        return;
    case Kind::overBus:
        openOverBus(serial, outcome.busName);
        return;
    case Kind::spawned:
        watchSpawned(serial, outcome.pid, captureFd);
        return;
    }
}

void BrowserLauncher::openOverBus(quint64 serial, const QString &busName)
{
    const LaunchRequest &request = *requestOf(serial);
    const QDBusMessage call = BusActivation::openMessage(busName, request.linkText, request.activationToken);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, int(m_limits.busTimeout.count())), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        const LaunchRequest *request = requestOf(serial);
        if (!request)
            return;
        if (watcher->isError())
            logFailure(*request, watcher->error().message());
        else
            logSuccess(*request);
        settle(serial);
    });
}

void BrowserLauncher::watchSpawned(quint64 serial, pid_t pid, int captureFd)
{
    const LaunchRequest request = *requestOf(serial);
    m_scopes.moveInto(pid, request.bundleID);
    forgetOldSpawns();
    m_recentSpawns.push_back({pid, request.linkText, request.bundleID, std::chrono::steady_clock::now()});
    const bool captured = captureFd >= 0;
    m_children.watch(pid, captureFd, [this, request, serial, captured](const std::optional<ChildWatch::Exit> &exit) {
        if (captured)
            m_captured.fetch_sub(1);
        // Still running, or handed the link to a running instance of itself and ended.
        if (!exit || exit->code == 0)
            logSuccess(request);
        else
            logFailure(request, failureMessage(*exit));
        settle(serial);
    });
}

void BrowserLauncher::forgetOldSpawns() const
{
    const auto since = std::chrono::steady_clock::now() - kRememberSpawns;
    while (!m_recentSpawns.empty() && m_recentSpawns.front().at < since)
        m_recentSpawns.pop_front();
}

std::optional<QString> BrowserLauncher::launchedFor(const ProcessAncestry &sender, const QString &linkText) const
{
    forgetOldSpawns();
    // The caller may be the browser itself or a helper it ran (xdg-open runs gio).
    for (const ProcessAncestry::Process &process : sender.processes) {
        for (const Spawn &spawn : m_recentSpawns) {
            if (spawn.pid == process.pid && linkText.startsWith(spawn.linkText))
                return spawn.bundleID;
        }
    }
    return std::nullopt;
}

void BrowserLauncher::settle(quint64 serial)
{
    m_unsettled.erase(serial);
    // Once a burst of links has all been launched, the memory it took goes back to the system:
    // the C library keeps what was freed for this process, as much as the burst needed at its
    // height, and that height depends on how fast the machine ran the burst, not on the links.
    // Single links never come here often enough to cost a trim each.
    if (++m_settledSinceTrim >= kTrimAfter && m_unsettled.empty()) {
        m_settledSinceTrim = 0;
        ::malloc_trim(0);
    }
    finishIfSettled();
}

void BrowserLauncher::finishIfSettled()
{
    if (m_finished && m_unsettled.empty()) {
        m_finishBound.reset();
        std::exchange(m_finished, {})();
    }
}

void BrowserLauncher::finish(std::chrono::milliseconds bound, std::function<void()> done)
{
    if (m_unsettled.empty()) {
        done();
        return;
    }
    m_finished = std::move(done);
    m_finishBound = std::make_unique<QObject>();
    m_scheduler.after(bound, m_finishBound.get(), [this] { giveUp(); });
}

void BrowserLauncher::giveUp()
{
    // Browsers that have started have their link: nobody would hear the end of their windows.
    m_children.endWindows();
    for (const auto &[serial, pending] : m_unsettled) {
        pending->take();
        logFailure(pending->request, QStringLiteral("Pathwick quit before the launch finished"));
    }
    m_unsettled.clear();
    finishIfSettled();
}
