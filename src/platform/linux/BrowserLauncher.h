#pragma once

#include "platform/Platform.h"
#include "platform/linux/ChildWatch.h"
#include "platform/linux/DesktopEntryLaunch.h"
#include "platform/linux/ScopeMover.h"
#include "routing/LaunchRequest.h"
#include "routing/Launcher.h"

#include <QDBusConnection>
#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>

class LaunchThreadContext;
class Scheduler;
class Workspace;

// Opens links in browsers the way the desktop starts applications, with no helper process in
// between: an entry the session bus starts gets the link through this program's own Open call on
// `bus`; any other entry's command is spawned through GLib, which expands its Exec line and sets
// the launch variables. A spawned browser moves into a systemd scope of its own when the session
// has a user manager. Returns at once; each launch is logged once, when its outcome is known:
// a spawned browser that fails within `earlyExitWindow` is reported with what it wrote to
// standard error.
//
// GLib's lookups and the spawning run on a thread of their own, in the order the links came,
// so that the caller's thread never waits for GLib.
class BrowserLauncher : public QObject, public ApplicationLauncher {
    Q_OBJECT
public:
    struct Limits {
        // How long a spawned browser may take to fail and still be reported as failing.
        std::chrono::milliseconds earlyExitWindow{2000};
        // As long as the bus itself gives a service to start (its default service_start_timeout),
        // so that a slow first start is not reported as a failure while the call is on its way.
        std::chrono::milliseconds busTimeout{120000};
        // Browsers in their early-exit window whose standard error is kept; beyond this many, a
        // browser writes to this program's own standard error and a failure names only its
        // status.
        int capturedStreams = 64;
        // How long GLib may take to find an entry and start its command. GLib's index of the
        // applications folders can walk for ever (a symlink loop in one): past this, the link and
        // every link waiting behind it fail, each with its own line, until GLib answers again.
        std::chrono::milliseconds lookupBound{5000};
    };

    // `scheduler` times the early-exit windows.
    BrowserLauncher(const Workspace &workspace, QDBusConnection bus, Scheduler &scheduler, Limits limits,
                    QObject *parent = nullptr);
    BrowserLauncher(const Workspace &workspace, QDBusConnection bus, Scheduler &scheduler, QObject *parent = nullptr);
    ~BrowserLauncher() override;

    void open(const LaunchRequest &request) override;
    // The same, with `extraArguments` added to the entry's command just before the link's field
    // code, ahead of those that open the request's profile and private window.
    void open(const LaunchRequest &request, const QStringList &extraArguments);

    // For quitting: calls `done` once every link given so far, and every link given meanwhile,
    // has been launched and its outcome logged, or once `bound` has passed. Then each link still
    // on its way is logged as not opened, and none is launched any more. A spawned browser is
    // not waited for beyond its start.
    void finish(std::chrono::milliseconds bound, std::function<void()> done) override;
    // Links given whose outcome has not been logged yet.
    int unsettled() const { return int(m_unsettled.size()); }

    // How long a spawned browser is remembered for the link it was given.
    static constexpr std::chrono::seconds kRememberSpawns{5};
    // Links settled before the memory left by a burst is given back, once none is on its way.
    static constexpr int kTrimAfter = 64;
    std::optional<QString> launchedFor(const ProcessAncestry &sender, const QString &linkText) const override;

private:
    struct Pending;

    // `given` is the link as it was given, for one that has been settled meanwhile.
    void launched(quint64 serial, const LaunchRequest &given, const DesktopEntryLaunch::Outcome &outcome, int captureFd);
    void openOverBus(quint64 serial, const QString &busName);
    void watchSpawned(quint64 serial, pid_t pid, int captureFd);
    // The outcome of the link has been logged.
    void settle(quint64 serial);
    void finishIfSettled();
    void forgetOldSpawns() const;
    // While links wait on the launcher thread, looks once a second whether GLib has stopped
    // answering.
    void watchLookups();
    void giveUp();
    const LaunchRequest *requestOf(quint64 serial) const;

    const Workspace &m_workspace;
    QDBusConnection m_bus;
    Scheduler &m_scheduler;
    const Limits m_limits;
    ChildWatch m_children;
    ScopeMover m_scopes;
    std::atomic<int> m_captured = 0;
    // Every link given and not settled, in the order given.
    std::map<quint64, std::shared_ptr<Pending>> m_unsettled;
    quint64 m_serial = 0;
    // Links settled since the memory of the last burst went back to the system.
    int m_settledSinceTrim = 0;
    struct Spawn {
        pid_t pid;
        QString linkText;
        QString bundleID;
        std::chrono::steady_clock::time_point at;
    };
    // The browsers spawned in the last kRememberSpawns, oldest first.
    mutable std::deque<Spawn> m_recentSpawns;
    std::function<void()> m_finished; // set while finishing
    std::unique_ptr<QObject> m_finishBound;
    // Let go of, not waited for, when GLib never answers: the process ends around it.
    QThread *m_glibThread;
    LaunchThreadContext *m_glibContext;
    // When the launcher thread started on the link it is on, in steady-clock milliseconds; 0
    // while it waits for work.
    std::atomic<qint64> m_busySince = 0;
    bool m_watching = false;
};
