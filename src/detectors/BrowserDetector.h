#pragma once

#include "detectors/AppRecords.h"

#include <QList>
#include <QObject>
#include <QSet>

class Workspace;

// Knows the installed web browsers. The list is empty until the first detection has finished;
// detection runs on the thread pool and the result replaces the list in one assignment on the
// main thread.
class BrowserDetector : public QObject {
    Q_OBJECT
public:
    static BrowserDetector &shared();
    // `workspace` must outlive the detector and its detections.
    explicit BrowserDetector(const Workspace &workspace, QObject *parent = nullptr);
    ~BrowserDetector() override;

    const QList<BrowserInfo> &browsers() const { return m_browsers; }
    // The one assignment; public so that hosts and tests can show a given list.
    void setBrowsers(QList<BrowserInfo> browsers);

    // Returns at once; starts one independent detection in the background.
    void refresh();
    // The detection itself, on the calling thread: the handlers of web links in the workspace's
    // order, then the known browsers, each once, sorted by name.
    QList<BrowserInfo> detect() const;

Q_SIGNALS:
    void browsersChanged();

private:
    static QList<BrowserInfo> detect(const Workspace &workspace);
    static void add(const Workspace &workspace, const QString &bundleID, QList<BrowserInfo> &to,
                    QSet<QString> &seen);

    const Workspace &m_workspace;
    QList<BrowserInfo> m_browsers;
};
