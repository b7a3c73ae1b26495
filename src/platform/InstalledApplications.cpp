/*
 * Answers from m_recent while an entry is fresh, else asks the workspace through m_ask and stores
 * what came in time.
 */
#include "platform/InstalledApplications.h"

#include "platform/Workspace.h"

InstalledApplications::InstalledApplications(const Workspace &workspace, std::chrono::milliseconds bound)
    : m_workspace(workspace), m_ask(bound)
{
}

std::optional<bool> InstalledApplications::operator()(const QString &bundleID)
{
    const auto known = m_recent.constFind(bundleID);
    if (known != m_recent.cend() && !known->second.hasExpired())
        return known->first;
    // The lambda captures this reference rather than `this`, since its thread may outlive this
    // object.
    const Workspace &workspace = m_workspace;
    const std::optional<bool> installed =
        m_ask([&workspace, bundleID] { return workspace.applicationLocation(bundleID).has_value(); });
    if (installed)
        m_recent.insert(bundleID, {*installed, QDeadlineTimer(kRemembered)});
    return installed;
}
