#pragma once

#include "platform/Scheduler.h"

// The event loop's own timers.
class EventLoopScheduler : public Scheduler {
public:
    void after(std::chrono::milliseconds delay, QObject *context, std::function<void()> job) override;
};
