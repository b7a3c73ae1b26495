#pragma once

#include "app/CommandLine.h"
#include "app/DroppedLinkNotice.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "intake/DBusService.h"
#include "intake/ServiceRequests.h"
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"
#include "platform/EventLoopScheduler.h"
#include "platform/Platform.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "storage/PreviousDefault.h"
#include "storage/RecentLinks.h"
#include "storage/RulesStore.h"

#include <QObject>

#include <chrono>
#include <memory>

class Autostart;
class DesktopAddOn;
class ChooserQueue;
class ChooserWindow;
class DesktopIntegration;
class DisplayServer;
class MenuBarManager;
class Notifications;
class PointerWatch;
class RunningApplications;
class TrayHosts;

// The running program. Builds its parts in the order they need each other from the backends its
// platform hands out, and owns them for the whole run: the store, the debug store, the launcher,
// the engine, the tracker, the intake of links, the detectors, then the tray (when there is a
// display) and the D-Bus service; start() runs once it holds the bus name, stop() at the end.
// Names no platform's own classes: everything OS-specific comes through `Platform`.
class Program : public ServiceRequests {
public:
    // `withDisplay`: the application object is a QApplication and the tray is wanted.
    // `platform` must outlive the program.
    Program(Platform &platform, bool withDisplay);
    ~Program() override;
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Takes the bus name and runs until the program quits. When another process holds the name,
    // `pathwick` shows that one's settings window and `pathwick --service` leaves quietly.
    // `activationToken` goes with the request that shows the running one's settings window.
    int run(CommandLine::Mode mode, const QString &activationToken = QString());
    // Every way out goes here. Gives the bus name up, so that a new link starts a new Pathwick
    // instead of failing, launches every link already accepted (those still on their way after
    // `quitBound` are logged as not opened), then ends the event loop; run() saves after it.
    void quit() override;

    // Everything after the link handler has been registered. First what links need: the
    // fallback of a first start (before the first link is routed) and watching the settings
    // file. The rest once the calls waiting for the service have been handled (the links the bus
    // held while it started this program are first among them), so that no link waits for it:
    // the tracker, no quitting on the last window, both detectors, the tray.
    void start();
    // The final save, then the tray's teardown.
    void stop();
    // Whether the rest of start() has run.
    bool fullyStarted() const { return m_fullyStarted; }

    // What the command line and the desktop ask of the service beyond its links.
    void openURLs(const QList<Link> &links, const QString &activationToken) override;
    void openFiles(const QStringList &absolutePaths) override;
    void activate(const QString &activationToken) override;
    void openSettings() override;
    bool askForNextLink() override;
    ImportReply importRules(const QByteArray &document, bool merge) override;

    // Where links from the desktop arrive: the bus service hands them here, and so may a test.
    URLInterceptor &intake() { return m_intake; }

    static constexpr std::chrono::seconds quitBound{10};

    // `pathwick` and `pathwick --service`, from the log and the application object on.
    static int serve(Platform &platform, int &argc, char **argv, CommandLine::Mode mode,
                     const QString &activationToken);
    // `pathwick --list-browsers` and `pathwick --list-apps`.
    static int list(Platform &platform, const QStringList &arguments);
    // `pathwick --restore-default`, once the application object exists.
    static int restoreDefault(Platform &platform);

private:
    void startTheRest();
    Platform &m_platform;
    // The context of the program's own queued calls.
    QObject m_context;
    bool m_fullyStarted = false;
    EventLoopScheduler m_scheduler;
    std::unique_ptr<RunningApplications> m_running;
    std::unique_ptr<DesktopIntegration> m_desktop;
    std::unique_ptr<Autostart> m_autostart;

    RulesStore m_store;
    // The administrator's rules, and what the engine routes by: those, then the user's.
    ManagedRules m_managed;
    LayeredRules m_routedRules;
    PreviousDefault m_previousDefault;
    InterceptDebugStore m_debugStore;
    RecentLinks m_recent;
    std::unique_ptr<ApplicationLauncher> m_launcher;
    RulesEngine m_engine;
    SourceAppTracker m_tracker;
    URLInterceptor m_intake;
    BrowserDetector m_browsers;
    InstalledAppDetector m_apps;
    // The browser chooser, only where there is a display to show it on.
    std::unique_ptr<DisplayServer> m_displayServer;
    std::unique_ptr<PointerWatch> m_pointerWatch;
    std::unique_ptr<ChooserQueue> m_choices;
    std::unique_ptr<ChooserWindow> m_chooserWindow;
    std::unique_ptr<TrayHosts> m_trayHosts;
    std::unique_ptr<DesktopAddOn> m_addOn;
    std::unique_ptr<MenuBarManager> m_tray;
    std::unique_ptr<Notifications> m_notifications;
    DroppedLinkNotice m_droppedLinks;
    DBusService m_service;
    bool m_quitting = false;
};
