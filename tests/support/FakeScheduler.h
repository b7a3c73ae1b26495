#pragma once

#include "platform/Scheduler.h"

#include <QPointer>

#include <vector>

// A clock that moves only when told to, running the jobs that fall due in their order.
class FakeScheduler : public Scheduler {
public:
    using Duration = std::chrono::milliseconds;

    void after(Duration delay, QObject *context, std::function<void()> job) override
    {
        m_jobs.push_back({m_now + delay, m_sequence++, context, std::move(job)});
    }
    // Runs every job due up to `time` (jobs scheduled meanwhile included) and stops there.
    void advanceTo(Duration time)
    {
        for (;;) {
            auto next = m_jobs.end();
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (it->due <= time && (next == m_jobs.end() || it->due < next->due
                                        || (it->due == next->due && it->sequence < next->sequence)))
                    next = it;
            }
            if (next == m_jobs.end())
                break;
            Job job = std::move(*next);
            m_jobs.erase(next);
            m_now = job.due;
            if (job.context)
                job.run();
        }
        m_now = std::max(m_now, time);
    }
    void advanceBy(Duration delay) { advanceTo(m_now + delay); }
    Duration now() const { return m_now; }
    // Jobs still waiting whose context is alive.
    int pending() const
    {
        int count = 0;
        for (const Job &job : m_jobs)
            count += job.context ? 1 : 0;
        return count;
    }

private:
    struct Job {
        Duration due;
        int sequence;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    Duration m_now{0};
    int m_sequence = 0;
    std::vector<Job> m_jobs;
};
