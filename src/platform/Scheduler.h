#pragma once

#include <QObject>

#include <functional>

// Delayed jobs on the main thread. The program uses the event loop's timers; tests substitute a
// clock they move forward themselves.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    // Runs `job` after `delayMs`, unless `context` has been destroyed by then.
    virtual void after(int delayMs, QObject *context, std::function<void()> job) = 0;

    static Scheduler &mainLoop();
};
