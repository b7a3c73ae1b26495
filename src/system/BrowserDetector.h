#pragma once

#include "system/AppRecords.h"

#include <QList>
#include <QObject>

class Workspace;

// Knows the installed web browsers. The list is empty until the first detection has finished;
// detection runs on the thread pool and the result replaces the list in one assignment on the
// main thread.
class BrowserDetector : public QObject {
    Q_OBJECT
public:
    static BrowserDetector &shared();
    explicit BrowserDetector(const Workspace &workspace, QObject *parent = nullptr);
    ~BrowserDetector() override;

    const QList<BrowserInfo> &browsers() const { return m_browsers; }
    // The one assignment; public so that hosts and tests can show a given list.
    void setBrowsers(QList<BrowserInfo> browsers);

    // Returns at once; starts one independent detection in the background.
    void refresh();
    // The detection itself, on the calling thread.
    QList<BrowserInfo> detect() const;

Q_SIGNALS:
    void browsersChanged();

private:
    const Workspace &m_workspace;
    QList<BrowserInfo> m_browsers;
};
