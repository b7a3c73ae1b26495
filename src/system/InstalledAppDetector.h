#pragma once

#include "system/AppRecords.h"

#include <QList>
#include <QObject>

class Workspace;

// Knows the installed applications, for rules limited to links from one application. The list is
// empty until the first scan has finished; the scan runs on the thread pool and its result
// replaces the list in one assignment on the main thread.
class InstalledAppDetector : public QObject {
    Q_OBJECT
public:
    static InstalledAppDetector &shared();
    explicit InstalledAppDetector(const Workspace &workspace, QObject *parent = nullptr);
    ~InstalledAppDetector() override;

    const QList<AppInfo> &apps() const { return m_apps; }
    void setApps(QList<AppInfo> apps);

    void refresh();
    QList<AppInfo> scan() const;

Q_SIGNALS:
    void appsChanged();

private:
    const Workspace &m_workspace;
    QList<AppInfo> m_apps;
};
