#pragma once

#include <QObject>

#include <chrono>
#include <functional>

// Delayed jobs on the main thread: the quiet period before a save, the patience with a slow
// opener, the time a warning stays on the tray icon. The program runs them on the event loop's
// timers; tests use a clock that moves only when they move it, so none of them waits for real.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `job` once, `delay` from now, unless `context` has been destroyed by then. Destroying
    // the context is how a job is cancelled.
    virtual void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> job) = 0;
};
