#include "platform/EventLoopScheduler.h"

#include <QTimer>

void EventLoopScheduler::after(std::chrono::milliseconds delay, QObject *context, std::function<void()> job)
{
    // Qt picks a precise timer for delays under two seconds, as a quiet period of 400 ms wants.
    QTimer::singleShot(delay, context, std::move(job));
}
