/*
 * Picks the backends for one Linux session and builds from that choice the objects behind the
 * platform's services. backends() reads the session on first use and keeps the result, so the
 * display, the window source, the tray hosts and the add-on follow one decision however often they
 * are asked for. The factories give ownership to the caller, but the compositor backends from
 * runningApplications() hold a callback into this object, which must outlive them. The application
 * and profile watches stay here as members, since their signals have to keep arriving after the
 * call returns.
 */
#include "platform/linux/LinuxPlatform.h"

#include "platform/DisplayServer.h"
#include "platform/linux/BrowserLauncher.h"
#include "platform/linux/FreedesktopNotifications.h"
#include "platform/linux/GnomeShellExtension.h"
#include "platform/linux/GnomeShellRunningApplications.h"
#include "platform/linux/JournalLog.h"
#include "platform/linux/KWinRunningApplications.h"
#include "platform/linux/LinuxDesktopIntegration.h"
#include "platform/linux/ProcessAppResolver.h"
#include "platform/linux/ProcessRunningApplications.h"
#include "platform/linux/StatusNotifierHosts.h"
#include "platform/linux/SwayRunningApplications.h"
#include "platform/linux/WaylandDisplayServer.h"
#include "platform/linux/X11DisplayServer.h"
#include "platform/linux/X11PointerWatch.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/linux/XdgAutostart.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>

#include <algorithm>

namespace {

// Whether XDG_CURRENT_DESKTOP names `desktop` among the desktops it lists.
bool isDesktop(const Session::Facts &facts, QByteArrayView desktop)
{
    // Entries are compared whole and with regard to case: "ubuntu:GNOME" splits into "ubuntu" and
    // "GNOME", so "GNOME" matches and "gnome" would not.
    const QList<QByteArray> desktops = facts.currentDesktop.split(':');
    return std::any_of(desktops.begin(), desktops.end(), [&](const QByteArray &named) { return named == desktop; });
}

} // namespace

LinuxPlatform::Backends LinuxPlatform::chooseBackends(const Session::Facts &facts)
{
    Backends chosen;
    // The display comes first because the X11 branch below reads it. After that the order decides:
    // a sway socket wins over whatever desktop is named, and a Wayland session that matches
    // nothing keeps WindowSource::none.
    chosen.display = Session::chooseDisplay(facts);
    // On a Wayland session the X server is Xwayland, which knows only its own windows: its active
    // window may be one the user left long ago. The X server is asked only when Qt talks to it.
    if (Session::isX11Session(facts))
        chosen.windowSource = chosen.display.system == Session::WindowSystem::x11 ? WindowSource::x11 : WindowSource::none;
    else if (!facts.swaySocket.isEmpty())
        chosen.windowSource = WindowSource::sway;
    else if (isDesktop(facts, "KDE"))
        chosen.windowSource = WindowSource::kwin;
    else if (isDesktop(facts, "GNOME"))
        chosen.windowSource = WindowSource::gnomeShell;
    return chosen;
}

LinuxPlatform::LinuxPlatform() = default;

LinuxPlatform::LinuxPlatform(Backends forced) : m_backends(forced) {}

const LinuxPlatform::Backends &LinuxPlatform::backends()
{
    // Backends forced through the constructor skip this block, so m_facts then stays as it was
    // constructed.
    if (!m_backends) {
        m_facts = Session::currentFacts();
        m_backends = chooseBackends(m_facts);
    }
    return *m_backends;
}

void LinuxPlatform::installLog()
{
    JournalLog::install();
}

Platform::Display LinuxPlatform::chooseDisplay()
{
    const Session::DisplayChoice &display = backends().display;
    // The first value says whether there is a window system at all, the second which Qt platform
    // to use.
    return {display.system != Session::WindowSystem::none, display.platform};
}

void LinuxPlatform::applicationStarted()
{
    // Lets go of the X connection alone; the other facts must stay, as runningApplications() still
    // reads the sway socket from them.
    m_facts.x11Held.reset();
}

void LinuxPlatform::quitOnTerminationSignals(std::function<void()> quit)
{
    Session::quitOnTerminationSignals(std::move(quit));
}

std::unique_ptr<RunningApplications> LinuxPlatform::processes()
{
    // Goes by /proc whatever the window source is, so it neither needs nor triggers the choice in
    // backends().
    return std::make_unique<ProcessRunningApplications>(ProcessAppResolver(
        QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID(), m_workspace.applicationFolders()));
}

std::unique_ptr<RunningApplications> LinuxPlatform::runningApplications()
{
    ProcessAppResolver resolver(QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID(),
                                m_workspace.applicationFolders());
    switch (backends().windowSource) {
    case WindowSource::x11:
        // The resolver is passed without std::move here: when there is no X connection the switch
        // is left, and the last return still needs it.
        if (auto x11 = X11RunningApplications::forQtConnection(resolver))
            return x11;
        break;
    case WindowSource::sway: {
        // With forced backends the facts were not read, so the socket is taken from the
        // environment instead. Both ways without a socket leave the switch before the resolver is
        // moved from.
        const QString socket = m_facts.swaySocket.isEmpty() ? qEnvironmentVariable("SWAYSOCK")
                                                             : QFile::decodeName(m_facts.swaySocket);
        if (socket.isEmpty())
            break;
        // Asked on the main thread as a link arrives, for a window whose process names no
        // application: no answer in time counts as none.
        return std::make_unique<SwayRunningApplications>(
            socket, std::move(resolver), [this](const QString &id) { return isInstalled(id).value_or(false); });
    }
    case WindowSource::kwin:
        // The script's path may be empty, when none is installed; the object is made all the same.
        return std::make_unique<KWinRunningApplications>(
            QDBusConnection::sessionBus(), KWinRunningApplications::installedScript(), std::move(resolver),
            [this](const QString &id) { return isInstalled(id).value_or(false); });
    case WindowSource::gnomeShell:
        return std::make_unique<GnomeShellRunningApplications>(
            QDBusConnection::sessionBus(), std::move(resolver),
            [this](const QString &id) { return isInstalled(id).value_or(false); });
    case WindowSource::none:
        break;
    }
    // Reached for WindowSource::none, for X11 without a Qt connection and for sway without a
    // socket.
    return std::make_unique<ProcessRunningApplications>(std::move(resolver));
}

QString LinuxPlatform::windowSource()
{
    // Names the chosen source without building anything, so it does not tell whether
    // runningApplications() had to fall back to processes.
    switch (backends().windowSource) {
    case WindowSource::x11:
        return X11RunningApplications::source();
    case WindowSource::sway:
        return SwayRunningApplications::source();
    case WindowSource::kwin:
        return KWinRunningApplications::source();
    case WindowSource::gnomeShell:
        return GnomeShellRunningApplications::source();
    case WindowSource::none:
        break;
    }
    return {};
}

std::unique_ptr<DisplayServer> LinuxPlatform::displayServer()
{
    // Goes by the connection Qt really has rather than by backends(), X11 before Wayland; the null
    // server stands in when there is neither.
    if (auto x11 = X11DisplayServer::forQtConnection())
        return x11;
    if (auto wayland = WaylandDisplayServer::forQtConnection()) {
        if (backends().windowSource == WindowSource::gnomeShell) {
            // Only under GNOME is Shift asked of the Shell extension. The lowest bit of the mask
            // is Shift: 5 & 1 is 1, held, while 4 & 1 is 0. No answer counts as 0, not held.
            wayland->setShiftSource([] {
                constexpr quint32 shift = 1;
                return (GnomeShellRunningApplications::modifiers(QDBusConnection::sessionBus()).value_or(0) & shift) != 0;
            });
        }
        return wayland;
    }
    return std::make_unique<NullDisplayServer>();
}

std::unique_ptr<PointerWatch> LinuxPlatform::pointerWatch()
{
    return X11PointerWatch::forQtConnection();
}

std::unique_ptr<TrayHosts> LinuxPlatform::trayHosts()
{
    // On Wayland a tray is a StatusNotifierItem host or nothing: Qt's other tray embeds icons in
    // X11 windows, which a Wayland session's panel never shows.
    if (backends().display.system == Session::WindowSystem::wayland)
        return std::make_unique<StatusNotifierHosts>(QDBusConnection::sessionBus());
    return std::make_unique<EmbeddingTrayHosts>();
}

std::unique_ptr<DesktopAddOn> LinuxPlatform::desktopAddOn()
{
    // Callers must expect null: an add-on object exists only where GNOME Shell is the window
    // source, and it is told whether the extension is installed.
    if (backends().windowSource == WindowSource::gnomeShell)
        return std::make_unique<GnomeShellExtension>(QDBusConnection::sessionBus(), GnomeShellExtension::isInstalled());
    return nullptr;
}

std::unique_ptr<DesktopIntegration> LinuxPlatform::desktopIntegration()
{
    return std::make_unique<LinuxDesktopIntegration>();
}

std::unique_ptr<Autostart> LinuxPlatform::autostart()
{
    return std::make_unique<XdgAutostart>();
}

std::unique_ptr<Notifications> LinuxPlatform::notifications()
{
    return std::make_unique<FreedesktopNotifications>(QDBusConnection::sessionBus());
}

std::unique_ptr<ApplicationLauncher> LinuxPlatform::launcher(Scheduler &scheduler)
{
    return std::make_unique<BrowserLauncher>(m_workspace, QDBusConnection::sessionBus(), scheduler);
}

void LinuxPlatform::watchBrowserProfiles(QHash<QString, QList<BrowserProfile>> known, std::function<void()> changed)
{
    // Stored before watch() runs, so a change reported from there already reaches the new
    // callback. The connection below is made once and looks the callback up at each signal, so a
    // later call swaps it without connecting twice.
    m_profilesChanged = std::move(changed);
    if (!m_profiles) {
        m_profiles = std::make_unique<ProfileWatch>(BrowserFamilies::Homes::fromEnvironment());
        QObject::connect(m_profiles.get(), &ProfileWatch::changed, m_profiles.get(), [this] {
            if (m_profilesChanged)
                m_profilesChanged();
        });
    }
    m_profiles->watch(std::move(known));
}

void LinuxPlatform::watchApplications(std::function<void()> changed)
{
    // A second call replaces the monitor, and the old one takes its connection and callback with
    // it.
    m_applications = std::make_unique<AppInfoMonitor>();
    QObject::connect(m_applications.get(), &AppInfoMonitor::changed, m_applications.get(),
                     [this, changed = std::move(changed)] {
                         // The remembered answers go first, so that a callback asking
                         // isInstalled() is not given one from before the change. `changed` must
                         // not be empty, as it is called unchecked.
                         m_installed.forget();
                         changed();
                     });
}
