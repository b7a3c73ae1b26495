#pragma once

#include "platform/Workspace.h"
#include "routing/Launcher.h"

#include <QObject>

class Scheduler;

#include <chrono>
#include <deque>

// Opens a link in an installed application by running the platform's opener as a separate
// process with an argument list (never a shell). Returns at once; the outcome is only logged.
// At most `maxRunning` openers run at a time: a burst of links waits in a queue and the openers
// start in the order the links came, instead of all at once. An opener still running after
// `slowOpener` gives up its place and runs on, so that openers that hang cannot hold up the
// links behind them.
class BrowserLauncher : public Launcher {
public:
    // Openers take a few tens of milliseconds; more at once than this only crowds the machine.
    static constexpr int kMaxRunningOpeners = 8;
    static constexpr std::chrono::milliseconds kSlowOpener{5000};

    // `scheduler` measures how long an opener has been running.
    BrowserLauncher(const Workspace &workspace, Scheduler &scheduler, int maxRunning = kMaxRunningOpeners,
                    std::chrono::milliseconds slowOpener = kSlowOpener);

    void open(const QString &linkText, const QString &bundleID) override;

private:
    struct Launch {
        OpenerCommand command;
        QString linkText;
        QString bundleID;
    };

    void startWaiting();
    void start(const Launch &launch);
    void openerDone();

    const Workspace &m_workspace;
    Scheduler &m_scheduler;
    const int m_maxRunning;
    const std::chrono::milliseconds m_slowOpener;
    int m_running = 0;
    bool m_starting = false;
    std::deque<Launch> m_waiting;
    // The context of the connections that free a place; they end with the launcher.
    QObject m_places;
};
