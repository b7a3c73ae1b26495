#pragma once

#include "detectors/AppRecords.h"

#include <QList>
#include <QObject>
#include <QSet>

class Workspace;

// Knows the installed applications, for rules limited to links from one application. The list is
// empty until the first scan has finished; the scan runs on the thread pool and its result
// replaces the list in one assignment on the main thread.
class InstalledAppDetector : public QObject {
    Q_OBJECT
public:
    static InstalledAppDetector &shared();
    // `workspace` must outlive the detector and its scans.
    explicit InstalledAppDetector(const Workspace &workspace, QObject *parent = nullptr);
    ~InstalledAppDetector() override;

    const QList<AppInfo> &apps() const { return m_apps; }
    void setApps(QList<AppInfo> apps);

    void refresh();
    // The scan itself, on the calling thread: the workspace's application folders in order, two
    // folder levels deep, each identifier at its first location, sorted by name.
    QList<AppInfo> scan() const;

Q_SIGNALS:
    void appsChanged();

private:
    struct Walk;
    static QList<AppInfo> scan(const Workspace &workspace);
    static void scanDirectory(Walk &walk, const QString &subfolder, int depth);
    static void addApp(Walk &walk, const QString &relativePath);

    const Workspace &m_workspace;
    QList<AppInfo> m_apps;
};
