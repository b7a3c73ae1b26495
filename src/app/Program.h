#pragma once

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/DroppedLinkNotice.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "intake/DBusService.h"
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"
#include "platform/EventLoopScheduler.h"
#include "platform/linux/BrowserLauncher.h"
#include "platform/linux/FreedesktopNotifications.h"
#include "platform/linux/LinuxDesktopIntegration.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/PointerWatch.h"
#include "platform/linux/XdgAutostart.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/PreviousDefault.h"
#include "storage/RulesStore.h"

#include <chrono>
#include <memory>

class ChooserQueue;
class ChooserWindow;
class DisplayServer;
class MenuBarManager;
class RunningApplications;

// The running program. Builds its parts in the order they need each other and owns them for the
// whole run: the store, the debug store, the launcher, the engine, the tracker, the intake of
// links, the detectors, then the tray (when there is a display) and the D-Bus service, which
// starts everything once it holds the bus name. The one place that names the platform's own
// classes; everything else is handed what it uses.
class Program {
public:
    // `withDisplay`: the application object is a QApplication and the tray is wanted.
    // `x11Session`: the X server, if Qt talks to one, sees every window of the session.
    Program(bool withDisplay, bool x11Session);
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    // Takes the bus name and runs until the program quits. When another process holds the name,
    // `pathwick` shows that one's settings window and `pathwick --service` leaves quietly.
    // `activationToken` goes with the request that shows the running one's settings window.
    int run(CommandLine::Mode mode, const QString &activationToken = QString());
    // Every way out goes here. Gives the bus name up, so that a new link starts a new Pathwick
    // instead of failing, launches every link already accepted (those still on their way after
    // `quitBound` are logged as not opened), then ends the event loop; run() saves after it.
    void quit();

    static constexpr std::chrono::seconds quitBound{10};

    // `pathwick` and `pathwick --service`, from the log and the application object on.
    static int serve(int &argc, char **argv, CommandLine::Mode mode, const QString &activationToken);
    // `pathwick --list-browsers` and `pathwick --list-apps`.
    static int list(const QStringList &arguments);
    // `pathwick --restore-default`, once the application object exists.
    static int restoreDefault();
    // What would tell the service the window in front, were it started in this session now.
    static QString windowSourceOfSession();

private:
    EventLoopScheduler m_scheduler;
    LinuxWorkspace m_workspace;
    std::unique_ptr<RunningApplications> m_running;
    LinuxDesktopIntegration m_desktop;
    XdgAutostart m_autostart;

    RulesStore m_store;
    PreviousDefault m_previousDefault;
    InterceptDebugStore m_debugStore;
    BrowserLauncher m_launcher;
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
    std::unique_ptr<MenuBarManager> m_tray;
    AppDelegate m_delegate;
    FreedesktopNotifications m_notifications;
    DroppedLinkNotice m_droppedLinks;
    DBusService m_service;
    bool m_quitting = false;
};
