#pragma once

#include "platform/BoundedAnswer.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

class Workspace;

// Whether an application is installed, asked of a workspace whose registry can take for ever to
// answer (GLib's index walking a symlink loop): each question waits at most `bound`, and each
// answer holds for kRemembered, so that a burst of links or a list being drawn asks once per
// application rather than starting a thread for every question. For one thread.
class InstalledApplications {
public:
    static constexpr std::chrono::milliseconds kBound{500};
    static constexpr std::chrono::seconds kRemembered{5};

    // `workspace` must outlive every question (and the threads of those not answered in time).
    explicit InstalledApplications(const Workspace &workspace, std::chrono::milliseconds bound = kBound);

    // None when the workspace did not answer in time; that is not remembered.
    std::optional<bool> operator()(const QString &bundleID);
    // Applications were installed or removed: every answer is asked again.
    void forget() { m_recent.clear(); }

private:
    const Workspace &m_workspace;
    BoundedAnswer<bool> m_ask;
    QHash<QString, std::pair<bool, QDeadlineTimer>> m_recent;
};
