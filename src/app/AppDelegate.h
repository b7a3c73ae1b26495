#pragma once

#include "intake/ServiceRequests.h"

#include <QObject>

class BrowserDetector;
class InstalledAppDetector;
class MenuBarHost;
class RulesEngine;
class RulesStore;
class SourceAppTracker;
class URLInterceptor;

// Wires the services together at start-up, takes the requests of the desktop and the command
// line, and saves at the end.
class AppDelegate : public QObject, public ServiceRequests {
    Q_OBJECT
public:
    struct Services {
        RulesStore &store;
        RulesEngine &engine;
        URLInterceptor &interceptor;
        SourceAppTracker &tracker;
        BrowserDetector &browsers;
        InstalledAppDetector &apps;
        MenuBarHost &menuBar;
    };

    explicit AppDelegate(Services services, QObject *parent = nullptr);

    // Everything after the link handler has been registered, in order: the tracker, no main
    // window and no quitting on the last window, both detectors, the tray.
    void applicationDidFinishLaunching();
    // The final save, then the tray's teardown.
    void applicationWillTerminate();

    void getURL(const QString &text, std::optional<qint64> senderPid) override;
    void openURLs(const QStringList &texts) override;
    void openFiles(const QStringList &absolutePaths) override;
    void activate() override;
    void openSettings() override;
    void quit() override;

private:
    Services m_services;
};
