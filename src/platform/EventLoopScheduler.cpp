#include "platform/Scheduler.h"

#include <QTimer>

namespace {

class MainLoopScheduler : public Scheduler {
public:
    void after(int delayMs, QObject *context, std::function<void()> job) override
    {
        QTimer::singleShot(delayMs, context, std::move(job));
    }
};

} // namespace

Scheduler &Scheduler::mainLoop()
{
    static MainLoopScheduler instance;
    return instance;
}
