#pragma once

#include "menubar/MenuBarServices.h"
#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/Link.h"
#include "routing/Rule.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <vector>

// Detectors here are only ever given lists; nothing asks the system.
class NoWorkspace : public Workspace {
public:
    std::optional<QString> applicationLocation(const QString &) const override { return std::nullopt; }
    OpenerCommand openerCommand(const QString &, const QString &, const QString &) const override
    {
        return {};
    }
};

class RecordingLauncher : public Launcher {
public:
    void open(const QString &link, const QString &bundleID) override { opened.append({link, bundleID}); }
    QList<std::pair<QString, QString>> opened;
};

// A clock that moves only when told to, running the jobs that fall due in their order.
class FakeScheduler : public Scheduler {
public:
    void after(int delayMs, QObject *context, std::function<void()> job) override
    {
        m_jobs.push_back({m_now + delayMs, m_sequence++, context, std::move(job)});
    }
    void advanceTo(qint64 ms)
    {
        for (;;) {
            auto next = m_jobs.end();
            for (auto it = m_jobs.begin(); it != m_jobs.end(); ++it) {
                if (it->due <= ms && (next == m_jobs.end() || it->due < next->due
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
        m_now = ms;
    }
    qint64 now() const { return m_now; }

private:
    struct Job {
        qint64 due;
        int sequence;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    qint64 m_now = 0;
    int m_sequence = 0;
    std::vector<Job> m_jobs;
};

// The shared objects of the tray, made afresh for each test.
struct MenuBarFixture {
    NoWorkspace workspace;
    RulesStore store;
    BrowserDetector detector{workspace};
    InstalledAppDetector appDetector{workspace};
    InterceptDebugStore debugStore;
    MenuBarServices services{store, detector, appDetector, debugStore};
    RecordingLauncher launcher;
    RulesEngine engine{store, debugStore, launcher, ownBundleID()};
};

inline Rule makeRule(const QString &name, const QString &pattern, const QString &browser,
                     bool enabled = true, std::optional<QString> source = std::nullopt)
{
    return Rule{QUuid::createUuid(), name, pattern, Rule::MatchType::contains, browser, enabled,
                std::move(source)};
}

inline QList<Rule> numberedRules(int count)
{
    QList<Rule> rules;
    for (int i = 1; i <= count; ++i)
        rules.append(makeRule(QStringLiteral("Rule %1").arg(i), QStringLiteral("r%1").arg(i), "firefox"));
    return rules;
}

inline Link linkTo(const QString &text)
{
    return *Link::parse(text);
}
