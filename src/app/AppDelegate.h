#pragma once

#include "intake/ServiceRequests.h"

#include <QObject>

#include <functional>

class BrowserDetector;
class InstalledAppDetector;
class MenuBarManager;
class RulesEngine;
class RulesStore;
class SourceAppTracker;
class Workspace;

// Starts the services in their order once the link handler is on the bus, takes the requests
// of the command line and the desktop, and saves at the end.
class AppDelegate : public QObject, public ServiceRequests {
    Q_OBJECT
public:
    struct Services {
        RulesStore &store;
        RulesEngine &engine;
        SourceAppTracker &tracker;
        BrowserDetector &browsers;
        InstalledAppDetector &apps;
        MenuBarManager *tray; // none without a display
        const Workspace &workspace;
        std::function<void()> quit; // the program's own ordered way out
    };

    explicit AppDelegate(Services services, QObject *parent = nullptr);

    // Everything after the link handler has been registered, in order: the fallback of a first
    // start (before the first link is routed), the tracker, no quitting on the last window, both
    // detectors, the tray.
    void applicationDidFinishLaunching();
    // The final save, then the tray's teardown.
    void applicationWillTerminate();

    void openURLs(const QList<Link> &links, const QString &activationToken) override;
    void openFiles(const QStringList &absolutePaths) override;
    void activate(const QString &activationToken) override;
    void openSettings() override;
    void quit() override;

private:
    Services m_services;
};
