#include "intake/URLInterceptor.h"

#include "platform/RunningApplications.h"
#include "platform/Workspace.h"
#include "routing/RulesEngine.h"
#include "intake/SourceAppTracker.h"

URLInterceptor &URLInterceptor::shared()
{
    static URLInterceptor instance(RulesEngine::shared(), SourceAppTracker::shared(),
                                   systemRunningApplications(), ownBundleID());
    return instance;
}

URLInterceptor::URLInterceptor(RulesEngine &engine, SourceAppTracker &tracker,
                               RunningApplications &running, QString ownBundleID)
    : m_engine(engine), m_tracker(tracker), m_running(running), m_ownBundleID(std::move(ownBundleID))
{
}

void URLInterceptor::handleGetURL(const QString &text, std::optional<qint64> senderPid)
{
    const std::optional<Link> link = Link::parse(text);
    if (!link)
        return;
    m_engine.route(*link, sourceApplicationIDs(senderPid));
}

QStringList URLInterceptor::sourceApplicationIDs(std::optional<qint64> senderPid) const
{
    QStringList candidates;
    const auto append = [&](const std::optional<QString> &id) {
        if (id && !id->isEmpty() && !candidates.contains(*id))
            candidates.append(*id);
    };
    if (senderPid)
        append(m_running.bundleIDForProcess(*senderPid));
    append(m_tracker.lastActiveBundleID());
    append(m_running.frontmostBundleID());
    if (!m_ownBundleID.isEmpty())
        candidates.removeAll(m_ownBundleID);
    return candidates;
}
