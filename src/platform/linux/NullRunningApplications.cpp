#include "platform/RunningApplications.h"

namespace {
class NullRunningApplications : public RunningApplications {
public:
    std::optional<QString> bundleIDForProcess(qint64) const override { return std::nullopt; }
    std::optional<QString> frontmostBundleID() const override { return std::nullopt; }
    void startWatchingActivations() override {}
};
} // namespace

RunningApplications &systemRunningApplications()
{
    static NullRunningApplications instance;
    return instance;
}
