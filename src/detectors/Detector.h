#pragma once

#include "detectors/AppRecord.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class Workspace;

// A list of installed applications that one scan of the workspace finds. The list is empty
// until the first scan has finished; `refresh()` scans on the thread pool and the result
// replaces the list in one assignment on the main thread.
class Detector : public QObject {
    Q_OBJECT
public:
    // What a detector looks for. Runs on any thread and only reads the workspace.
    using Scan = QList<AppRecord> (*)(const Workspace &workspace);

    // `workspace` must outlive the detector and its scans.
    Detector(const Workspace &workspace, Scan scan, QObject *parent = nullptr);
    ~Detector() override;

    const QList<AppRecord> &records() const { return m_records; }
    // The one assignment; public so that hosts and tests can show a given list.
    void setRecords(QList<AppRecord> records);
    // Whether an application with this identifier is installed: listed, or found by the
    // installed check (an application this detector does not list, or one installed since the
    // scan). One the check cannot answer for in time counts as installed, so that it is not
    // marked missing for a slow lookup.
    bool isInstalled(const QString &id) const;
    // How an application that is not listed is looked up; none: an answer from the workspace,
    // however long it takes. The program hands its platform's bounded check.
    using InstalledCheck = std::function<std::optional<bool>(const QString &id)>;
    void setInstalledCheck(InstalledCheck check) { m_installedCheck = std::move(check); }

    // Returns at once; starts one independent scan in the background. The detector is held
    // weakly: gone before the scan starts, nothing is scanned; gone when the result arrives,
    // nothing is assigned.
    void refresh();
    // The scan itself, on the calling thread.
    QList<AppRecord> scanNow() const;

Q_SIGNALS:
    void recordsChanged();

private:
    const Workspace &m_workspace;
    const Scan m_scan;
    QList<AppRecord> m_records;
    InstalledCheck m_installedCheck;
};
