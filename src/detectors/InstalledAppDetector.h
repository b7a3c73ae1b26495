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

    // The URL schemes of the applications' own forms of links that the program knows; web links
    // (http and https) count without being named.
    void setTargetSchemes(QStringList schemes) { m_targetSchemes = std::move(schemes); }
    // The applications, not web browsers, that a link can be opened in: those whose entries say
    // they open web links or one of the target schemes, in the list's order.
    QList<AppInfo> linkTargets() const;

private:
    QStringList m_targetSchemes;
};
