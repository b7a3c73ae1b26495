#include "intake/SourceAppTracker.h"

#include "platform/RunningApplications.h"

SourceAppTracker::SourceAppTracker(RunningApplications &running, QString ownBundleID, QObject *parent)
    : QObject(parent), m_running(running), m_ownBundleID(std::move(ownBundleID))
{
}

void SourceAppTracker::start()
{
    if (m_started)
        return;
    m_started = true;
    connect(&m_running, &RunningApplications::applicationActivated, this, &SourceAppTracker::applicationActivated);
    m_running.startWatchingActivations();
}

void SourceAppTracker::applicationActivated(const QString &bundleID)
{
    // Opening this program's own panel or window must not hide the application the user came
    // from.
    if (bundleID.isEmpty() || bundleID == m_ownBundleID)
        return;
    // Stored on a later turn of the event loop, like the platform's own notifications; the
    // context object drops the job when the tracker is gone.
    QMetaObject::invokeMethod(
        this, [this, bundleID] { m_lastActiveBundleID = bundleID; }, Qt::QueuedConnection);
}
