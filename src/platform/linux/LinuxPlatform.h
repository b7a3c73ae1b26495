#pragma once

#include "platform/InstalledApplications.h"
#include "platform/Platform.h"
#include "platform/linux/AppInfoMonitor.h"
#include "platform/linux/LinuxWorkspace.h"
#include "platform/linux/ProfileWatch.h"
#include "platform/linux/Session.h"

#include <optional>

// Linux desktops: GIO for the installed applications and launching, /proc for processes, D-Bus
// for notifications, XDG autostart, and journald for the log. The one place that looks at the
// session and picks its backends: the window system for the tray and windows, and what tells
// which window is in front (the X server on an X11 session, the compositor's IPC under sway, a
// script of this program's own under KWin, its Shell extension under GNOME, or nothing, and then the sender of a link alone names
// its application). A backend that is chosen but cannot be had (Qt did not connect to the X
// server, say) leaves the null one in its place.
class LinuxPlatform : public Platform {
public:
    enum class WindowSource { none, x11, sway, kwin, gnomeShell };
    struct Backends {
        Session::DisplayChoice display;
        WindowSource windowSource = WindowSource::none;
    };
    // The choice, from the facts of a session alone.
    static Backends chooseBackends(const Session::Facts &facts);

    // Chooses from this process's session when first asked.
    LinuxPlatform();
    // Takes `forced` instead of looking at the session, for tests.
    explicit LinuxPlatform(Backends forced);

    void installLog() override;
    Display chooseDisplay() override;
    void applicationStarted() override;
    void quitOnTerminationSignals(std::function<void()> quit) override;

    const Workspace &workspace() override { return m_workspace; }
    std::optional<bool> isInstalled(const QString &bundleID) override { return m_installed(bundleID); }
    void watchApplications(std::function<void()> changed) override;
    void watchBrowserProfiles(QHash<QString, QList<BrowserProfile>> known, std::function<void()> changed) override;

    std::unique_ptr<RunningApplications> runningApplications() override;
    std::unique_ptr<RunningApplications> processes() override;
    QString windowSource() override;

    std::unique_ptr<DisplayServer> displayServer() override;
    std::unique_ptr<PointerWatch> pointerWatch() override;
    std::unique_ptr<TrayHosts> trayHosts() override;
    std::unique_ptr<DesktopAddOn> desktopAddOn() override;

    std::unique_ptr<DesktopIntegration> desktopIntegration() override;
    std::unique_ptr<Autostart> autostart() override;
    std::unique_ptr<Notifications> notifications() override;
    std::unique_ptr<ApplicationLauncher> launcher(Scheduler &scheduler) override;

private:
    const Backends &backends();

    std::optional<Backends> m_backends;
    // The session as it was when first asked; its open X connection until the application
    // object has its own.
    Session::Facts m_facts;
    LinuxWorkspace m_workspace;
    InstalledApplications m_installed{m_workspace};
    std::unique_ptr<AppInfoMonitor> m_applications;
    std::unique_ptr<ProfileWatch> m_profiles;
    std::function<void()> m_profilesChanged;
};
