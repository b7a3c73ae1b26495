#pragma once

#include "platform/RunningApplications.h"

#include <QHash>
#include <QSet>

// Running applications as a test says they are: processes by id, the one in front, and
// activations when the test makes them.
class FakeRunningApplications : public RunningApplications {
public:
    std::optional<QString> bundleIDForProcess(qint64 pid) const override
    {
        ++processLookups;
        const auto it = processes.constFind(pid);
        return it == processes.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    QSet<QString> runningBundleIDs() const override { return running; }
    std::optional<QString> frontmostBundleID() const override { return frontmost; }
    void startWatchingActivations() override { ++watchCalls; }
    bool isLinkPortal(qint64 pid) const override { return portals.contains(pid); }

    void activate(const QString &id) { Q_EMIT applicationActivated(id); }
    int listeners() const { return receivers(SIGNAL(applicationActivated(QString))); }

    QHash<qint64, QString> processes;
    std::optional<QString> frontmost;
    QSet<qint64> portals;
    QSet<QString> running;
    int watchCalls = 0;
    mutable int processLookups = 0;
};
