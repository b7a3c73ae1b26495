/*
 * Answers process lookups through the resolver it holds; the frontmost application is unknown at
 * all times, and a request to watch activations does nothing.
 */
#include "platform/linux/NullRunningApplications.h"

NullRunningApplications::NullRunningApplications(ProcessAppResolver resolver, QObject *parent)
    : RunningApplications(parent), m_resolver(std::move(resolver))
{
}

std::optional<QString> NullRunningApplications::bundleIDForProcess(qint64 pid) const
{
    return m_resolver.bundleIDForProcess(pid);
}

std::optional<QString> NullRunningApplications::frontmostBundleID() const
{
    return std::nullopt;
}

void NullRunningApplications::startWatchingActivations()
{
}
