#pragma once

#include "detectors/Detector.h"

// Knows the installed applications, for rules limited to links from one application: the
// workspace's application folders in order, two folder levels deep, each identifier at its first
// location, sorted by name. Never this program itself.
class InstalledAppDetector : public Detector {
    Q_OBJECT
public:
    explicit InstalledAppDetector(const Workspace &workspace, QObject *parent = nullptr);

    const QList<AppInfo> &apps() const { return records(); }
    void setApps(QList<AppInfo> apps) { setRecords(std::move(apps)); }
    QList<AppInfo> scan() const { return scanNow(); }

    static QList<AppInfo> scan(const Workspace &workspace);
};
