#pragma once

#include <QByteArray>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

#include <sys/types.h>

class Scheduler;

// Watches the processes this program spawned for how they end early on, and reaps them whenever
// they end. It polls instead of taking SIGCHLD, which the toolkits of this process may claim, and
// holds no descriptor for a process once its first moments are over.
class ChildWatch : public QObject {
    Q_OBJECT
public:
    struct Exit {
        std::optional<int> code; // the exit status; none when a signal ended it
        int signal = 0;
        std::optional<QByteArray> errorOutput; // what it wrote to standard error, when that was kept
    };
    // Called once, on this object's thread: with how the process ended when that was within the
    // window, or with none when it was still running at the end of the window.
    using Done = std::function<void(const std::optional<Exit> &)>;

    // `scheduler` runs the polls and ends each window.
    ChildWatch(Scheduler &scheduler, std::chrono::milliseconds window, QObject *parent = nullptr);
    ~ChildWatch() override;

    // `pid` is a child of this process. `captureFd` (or -1) is the file its standard error goes
    // to; this object closes it.
    void watch(pid_t pid, int captureFd, Done done);

    // Ends every window now: each child is reported as it stands, ended or still running. For
    // quitting, when nobody would be left to hear the end of a window.
    void endWindows();

    // Children still in their window, and those being reaped later.
    int early() const { return int(m_early.size()); }
    int late() const { return int(m_late.size()); }

private:
    struct Early {
        quint64 serial; // process ids are reused; this is not
        pid_t pid;
        int captureFd;
        Done done;
        bool windowOver = false;
    };

    void sweepEarly();
    void sweepLate();
    // Has `sweep` run after `interval`, unless one is already due or none is `needed`.
    void pollSoon(bool &due, bool needed, std::chrono::milliseconds interval, void (ChildWatch::*sweep)());

    Scheduler &m_scheduler;
    const std::chrono::milliseconds m_window;
    std::vector<Early> m_early;
    std::vector<pid_t> m_late;
    quint64 m_serial = 0;
    bool m_earlyPollDue = false;
    bool m_latePollDue = false;
};
