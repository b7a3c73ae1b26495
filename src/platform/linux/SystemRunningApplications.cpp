#include "platform/linux/ProcessRunningApplications.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/Workspace.h"

#include <QCoreApplication>

#include <memory>

RunningApplications &systemRunningApplications()
{
    // Decided at the first call, which must come after the application object is made.
    static const std::unique_ptr<RunningApplications> instance = []() -> std::unique_ptr<RunningApplications> {
        ProcessAppResolver resolver(QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID());
        if (auto x11 = X11RunningApplications::forQtConnection(resolver))
            return x11;
        return std::make_unique<ProcessRunningApplications>(std::move(resolver));
    }();
    return *instance;
}
