#pragma once

#include "detectors/Detector.h"

// Knows the installed web browsers: the handlers of web links in the workspace's order, then the
// known browsers, each once, sorted by name. Never this program itself.
class BrowserDetector : public Detector {
    Q_OBJECT
public:
    explicit BrowserDetector(const Workspace &workspace, QObject *parent = nullptr);

    const QList<BrowserInfo> &browsers() const { return records(); }
    void setBrowsers(QList<BrowserInfo> browsers) { setRecords(std::move(browsers)); }
    QList<BrowserInfo> detect() const { return scanNow(); }

    static QList<BrowserInfo> detect(const Workspace &workspace);
    // The browser that opened web links before this program took them over: the desktop's
    // default for https when that is another installed application, else the first other
    // handler of https, else the first detected browser; empty when there is none.
    static QString previousDefault(const Workspace &workspace);
};
