#pragma once

#include "platform/linux/ProcessAppResolver.h"
#include "platform/RunningApplications.h"

// Applications as the /proc records of their processes tell them. Where no window system says
// which window is active (no X server, or no GUI application object) this is all there is:
// process lookups, never a frontmost application, never an activation.
class ProcessRunningApplications : public RunningApplications {
    Q_OBJECT
public:
    explicit ProcessRunningApplications(ProcessAppResolver resolver, QObject *parent = nullptr);

    std::optional<QString> bundleIDForProcess(qint64 pid) const override;
    ProcessAncestry ancestryOf(qint64 pid) const override;
    std::optional<QString> bundleIDForAncestry(const ProcessAncestry &ancestry) const override;
    QSet<QString> runningBundleIDs() const override;
    std::optional<QString> frontmostBundleID() const override;
    void startWatchingActivations() override;
    QString executableOfProcess(qint64 pid) const override;
    // xdg-desktop-portal, whose OpenURI carries neither the application that asked nor a token.
    bool isLinkPortal(qint64 pid) const override;

protected:
    const ProcessAppResolver &resolver() const { return m_resolver; }

private:
    ProcessAppResolver m_resolver;
};
