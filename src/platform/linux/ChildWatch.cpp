#include "platform/linux/ChildWatch.h"

#include "platform/Scheduler.h"

#include <cerrno>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Often enough that a browser handing its link over is reported at once; a poll costs one
// system call per process in its window.
constexpr std::chrono::milliseconds kEarlyPoll{20};
// Browsers that run on are reaped when they end; until then each is a zombie at most this long.
constexpr std::chrono::seconds kLatePoll{5};
// More than any error message; a process that writes more is cut off here.
constexpr qsizetype kMaxErrorOutput = 1 << 20;

enum class State { running, ended, gone };

// `status` is set when the state is `ended`.
State poll(pid_t pid, int *status)
{
    for (;;) {
        const pid_t result = ::waitpid(pid, status, WNOHANG);
        if (result == pid)
            return State::ended;
        if (result == 0)
            return State::running;
        if (errno != EINTR)
            return State::gone; // reaped by someone else: nothing more to learn
    }
}

QByteArray readFrom(int fd)
{
    QByteArray bytes;
    char buffer[16384];
    off_t at = 0;
    while (bytes.size() < kMaxErrorOutput) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, std::min<qsizetype>(n, kMaxErrorOutput - bytes.size()));
        at += n;
    }
    return bytes;
}

} // namespace

ChildWatch::ChildWatch(Scheduler &scheduler, std::chrono::milliseconds window, QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_window(window)
{
}

ChildWatch::~ChildWatch()
{
    for (const Early &child : m_early) {
        if (child.captureFd >= 0)
            ::close(child.captureFd);
    }
}

void ChildWatch::watch(pid_t pid, int captureFd, Done done)
{
    const quint64 serial = ++m_serial;
    m_early.push_back({serial, pid, captureFd, std::move(done)});
    m_scheduler.after(m_window, this, [this, serial] {
        for (Early &child : m_early) {
            if (child.serial == serial)
                child.windowOver = true;
        }
        sweepEarly();
    });
    pollSoon(m_earlyPollDue, true, kEarlyPoll, &ChildWatch::sweepEarly);
}

void ChildWatch::endWindows()
{
    for (Early &child : m_early)
        child.windowOver = true;
    sweepEarly();
}

void ChildWatch::pollSoon(bool &due, bool needed, std::chrono::milliseconds interval, void (ChildWatch::*sweep)())
{
    if (due || !needed)
        return;
    due = true;
    m_scheduler.after(interval, this, [this, &due, sweep] {
        due = false;
        (this->*sweep)();
    });
}

void ChildWatch::sweepEarly()
{
    // Callbacks may add children; they go to the end and are looked at on the next sweep.
    std::vector<Early> current;
    current.swap(m_early);
    std::vector<Early> stillEarly;
    for (Early &child : current) {
        int status = 0;
        const State state = poll(child.pid, &status);
        if (state == State::running && !child.windowOver) {
            stillEarly.push_back(std::move(child));
            continue;
        }
        std::optional<Exit> exit;
        if (state == State::ended) {
            exit.emplace();
            if (WIFEXITED(status))
                exit->code = WEXITSTATUS(status);
            else if (WIFSIGNALED(status))
                exit->signal = WTERMSIG(status);
            if (child.captureFd >= 0)
                exit->errorOutput = readFrom(child.captureFd);
        } else if (state == State::running) {
            m_late.push_back(child.pid);
        }
        // What it writes from now on goes to a file nobody reads, never to a closed pipe.
        if (child.captureFd >= 0)
            ::close(child.captureFd);
        child.done(exit);
    }
    stillEarly.insert(stillEarly.end(), std::make_move_iterator(m_early.begin()),
                      std::make_move_iterator(m_early.end()));
    m_early.swap(stillEarly);
    pollSoon(m_earlyPollDue, !m_early.empty(), kEarlyPoll, &ChildWatch::sweepEarly);
    pollSoon(m_latePollDue, !m_late.empty(), kLatePoll, &ChildWatch::sweepLate);
}

void ChildWatch::sweepLate()
{
    std::erase_if(m_late, [](pid_t pid) {
        int status = 0;
        return poll(pid, &status) != State::running;
    });
    pollSoon(m_latePollDue, !m_late.empty(), kLatePoll, &ChildWatch::sweepLate);
}
