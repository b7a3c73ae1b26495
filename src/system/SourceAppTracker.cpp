#include "system/SourceAppTracker.h"

#include "platform/RunningApplications.h"
#include "platform/Workspace.h"

SourceAppTracker &SourceAppTracker::shared()
{
    static SourceAppTracker instance(systemRunningApplications(), ownBundleID());
    return instance;
}

SourceAppTracker::SourceAppTracker(RunningApplications &running, QString ownBundleID, QObject *parent)
    : QObject(parent), m_running(running), m_ownBundleID(std::move(ownBundleID))
{
}

void SourceAppTracker::start()
{
    if (m_started)
        return;
    m_started = true;
    m_running.startWatchingActivations();
}
