/*
 * Remembers the bundle ID of the application activated last, leaving out this program itself.
 * Activations count from the first start() on; the object is wired to the source of activations
 * there, not in the constructor.
 */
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
    // A second connection would handle each activation twice.
    if (m_started)
        return;
    m_started = true;
    // Connected before watching begins, so an activation reported during the start is not lost.
    connect(&m_running, &RunningApplications::applicationActivated, this, [this](const QString &bundleID) {
        if (bundleID.isEmpty() || bundleID == m_ownBundleID)
            return;
        // On a later turn of the main loop: a reader in between still sees the previous value.
        QMetaObject::invokeMethod(this, [this, bundleID] { m_lastActiveBundleID = bundleID; },
                                  Qt::QueuedConnection);
    });
    m_running.startWatchingActivations();
}
