#pragma once

#include "platform/BrowserProfiles.h"
#include "platform/LaunchedProcesses.h"
#include "routing/Launcher.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Autostart;
class DesktopAddOn;
class DesktopIntegration;
class DisplayServer;
class Notifications;
class PointerWatch;
class RunningApplications;
class Scheduler;
class TrayHosts;
class Workspace;

// A platform's launcher: opens links in applications, lets quitting wait for those on their way,
// and knows which processes it started for which link.
class ApplicationLauncher : public Launcher, public LaunchedProcesses {};

// The operating system as the program sees it: the one place that hands out every backend. One
// implementation per OS picks, from the session it finds, which backends serve it; the rest of
// the program names only these interfaces. What a backend needs the GUI application object for
// (the window in front, the display server, the pointer watch) is asked for after that object
// exists.
class Platform {
public:
    virtual ~Platform() = default;

    // Sends the program's log where this platform keeps logs. First, before anything logs.
    virtual void installLog() = 0;

    struct Display {
        // Whether there is a display for the tray and windows; without one, links are routed
        // with no tray or windows.
        bool windows = false;
        // The Qt platform to start the GUI application object on; empty to leave it to Qt (and
        // to the user's QT_QPA_PLATFORM).
        QByteArray qtPlatform;
    };
    // Where the tray and windows go, asked before the application object exists: Qt's GUI object
    // ends the process when it finds no display.
    virtual Display chooseDisplay() = 0;
    // The application object exists now: what the display check kept open for it may go.
    virtual void applicationStarted() {}
    // The session's own ways of ending a program (logout, kill, a closed terminal) call `quit` on
    // the event loop, so that the termination steps run.
    virtual void quitOnTerminationSignals(std::function<void()> quit) = 0;

    // The installed applications. Lives as long as the platform.
    virtual const Workspace &workspace() = 0;
    // Whether the application with this identifier is installed, asked of the workspace with one
    // time bound and each answer remembered for a few seconds; none when the workspace did not
    // answer in time. For the main thread, which must never wait long.
    virtual std::optional<bool> isInstalled(const QString &bundleID) = 0;
    // From now on calls `changed` on the main thread each time applications are installed or
    // removed (a burst of changes once), having forgotten what it remembered of whether they are
    // installed. After the application object; nothing where the platform cannot tell.
    virtual void watchApplications(std::function<void()> changed) { (void)changed; }
    // From now on calls `changed` on the main thread when a browser's own files list other
    // profiles than `known` says (by browser id): one made or removed in the browser while the
    // program runs. Each call tells what is shown now; nothing where the platform cannot tell.
    virtual void watchBrowserProfiles(QHash<QString, QList<BrowserProfile>> known, std::function<void()> changed)
    {
        (void)known;
        (void)changed;
    }

    // Processes and windows as applications, with whatever tells this session which window is in
    // front. After the application object.
    virtual std::unique_ptr<RunningApplications> runningApplications() = 0;
    // Processes as applications, and nothing about windows: for a command that asks the running
    // program something.
    virtual std::unique_ptr<RunningApplications> processes() = 0;
    // What would tell the window in front were the program started in this session now ("X11",
    // "sway"); empty where nothing does.
    virtual QString windowSource() = 0;

    // Keyboard state, placement and focus hand-offs; after the application object, and only
    // where there is a display.
    virtual std::unique_ptr<DisplayServer> displayServer() = 0;
    // Button presses anywhere on the screen; none where the display server cannot tell them.
    virtual std::unique_ptr<PointerWatch> pointerWatch() = 0;
    // What tells the tray icon when a tray that shows it is there; only where there is a display.
    virtual std::unique_ptr<TrayHosts> trayHosts() = 0;
    // The desktop's add-on of this program's own that tells which window is in front, for the
    // settings window to offer; none where the session needs none.
    virtual std::unique_ptr<DesktopAddOn> desktopAddOn() = 0;

    virtual std::unique_ptr<DesktopIntegration> desktopIntegration() = 0;
    virtual std::unique_ptr<Autostart> autostart() = 0;
    virtual std::unique_ptr<Notifications> notifications() = 0;
    // `scheduler` times what the launcher waits for.
    virtual std::unique_ptr<ApplicationLauncher> launcher(Scheduler &scheduler) = 0;
};
