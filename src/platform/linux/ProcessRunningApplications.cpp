/*
 * Passes process questions on to the ProcessAppResolver it owns, and answers those about active
 * windows with nothing.
 */
#include "platform/linux/ProcessRunningApplications.h"

#include <QFileInfo>

ProcessRunningApplications::ProcessRunningApplications(ProcessAppResolver resolver, QObject *parent)
    : RunningApplications(parent), m_resolver(std::move(resolver))
{
}

std::optional<QString> ProcessRunningApplications::bundleIDForProcess(qint64 pid) const
{
    return m_resolver.bundleIDForProcess(pid);
}

ProcessAncestry ProcessRunningApplications::ancestryOf(qint64 pid) const
{
    return m_resolver.ancestryOf(pid);
}

// The second half of bundleIDForProcess, for a caller that already holds the ancestry and need not
// walk the parents again.
std::optional<QString> ProcessRunningApplications::bundleIDForAncestry(const ProcessAncestry &ancestry) const
{
    return m_resolver.bundleIDFor(ancestry);
}

QSet<QString> ProcessRunningApplications::runningBundleIDs() const
{
    return m_resolver.runningBundleIDs();
}

std::optional<QString> ProcessRunningApplications::frontmostBundleID() const
{
    return std::nullopt;
}

void ProcessRunningApplications::startWatchingActivations()
{
}

QString ProcessRunningApplications::executableOfProcess(qint64 pid) const
{
    return m_resolver.executableOf(pid);
}

// Judged by the file name of the exe link's target. When the link cannot be read, or `pid` is not
// positive, the path is empty and the answer is false.
bool ProcessRunningApplications::isLinkPortal(qint64 pid) const
{
    return QFileInfo(m_resolver.executableOf(pid)).fileName() == QLatin1String("xdg-desktop-portal");
}
