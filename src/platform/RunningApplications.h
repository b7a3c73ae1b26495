#pragma once

#include "platform/ProcessAncestry.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// Running processes and windows as applications: which application a process belongs to, which
// one is in front, and when another one comes to the front.
class RunningApplications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~RunningApplications() override = default;

    // The bundle identifier of the application that process `pid` belongs to, if any.
    virtual std::optional<QString> bundleIDForProcess(qint64 pid) const = 0;
    // Process `pid` and its parents, for the source lookup and the loop check of one call; where
    // nothing tells the parents, `pid` alone.
    virtual ProcessAncestry ancestryOf(qint64 pid) const { return {{{pid, 0}}}; }
    // The application of the processes of `ancestry`, as bundleIDForProcess() has it for the first.
    virtual std::optional<QString> bundleIDForAncestry(const ProcessAncestry &ancestry) const
    {
        return ancestry.isEmpty() ? std::nullopt : bundleIDForProcess(ancestry.processes.first().pid);
    }
    // The bundle identifiers of the applications that have a process running now, never this
    // program's own. Reads every process's records, so ask only when it matters.
    virtual QSet<QString> runningBundleIDs() const = 0;
    // The application in front (the active window's), if it can be known.
    virtual std::optional<QString> frontmostBundleID() const = 0;
    // The program file that process `pid` runs, for messages about it; empty when unknown.
    virtual QString executableOfProcess(qint64 pid) const { return {}; }
    // Whether process `pid` hands on the links of other applications that cannot open them
    // themselves (a desktop portal, for sandboxed applications): the application that asked is
    // then the one in front, not the process.
    virtual bool isLinkPortal(qint64 pid) const { return false; }
    // Begins emitting applicationActivated; calling it again does nothing.
    virtual void startWatchingActivations() = 0;
    // What tells which window is in front ("X11", "sway"); empty where nothing does, and then
    // only the sender of a link names its application.
    virtual QString windowSource() const { return {}; }

Q_SIGNALS:
    // Another application came to the front. Emitted on the main thread.
    void applicationActivated(const QString &bundleID);
};
