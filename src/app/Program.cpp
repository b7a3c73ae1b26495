#include "app/Program.h"

#include "app/AppLog.h"
#include "app/ListCommands.h"
#include "app/RestoreDefault.h"
#include "app/ServiceClient.h"
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "menubar/MenuBarManager.h"
#include "platform/linux/JournalLog.h"
#include "platform/linux/ProcessRunningApplications.h"
#include "platform/linux/SwayRunningApplications.h"
#include "platform/linux/WaylandDisplayServer.h"
#include "platform/linux/X11DisplayServer.h"
#include "platform/linux/X11PointerWatch.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/BoundedAnswer.h"
#include "platform/Session.h"
#include "settings/SettingsView.h"
#include "storage/PreviousDefault.h"
#include "storage/UserRewriteFile.h"
#include "storage/UserSettings.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QHash>
#include <QEventLoop>
#include <QSettings>
#include <QTextStream>
#include <QThreadPool>

#include <cstdio>

#include <unistd.h>

#include <vector>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "pathwick: " << message << '\n';
    return 1;
}

// The X server's view of the active window on an X11 session; on Wayland the compositor's,
// where it tells (sway and others speaking i3's IPC); /proc lookups alone elsewhere. On a
// Wayland session the X server is Xwayland, which knows only its own windows: its active window
// may be one the user left long ago. Decided after the application object is made, since that
// one holds the X connection.
std::unique_ptr<RunningApplications> runningApplications(bool x11Session, const Workspace &workspace)
{
    ProcessAppResolver resolver(QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID(),
                                workspace.applicationFolders());
    if (x11Session) {
        if (auto x11 = X11RunningApplications::forQtConnection(resolver))
            return x11;
    } else if (auto sway = SwayRunningApplications::fromEnvironment(
                   resolver, [&workspace, installed = std::make_shared<BoundedAnswer<bool>>(std::chrono::seconds(1))](
                                 const QString &id) {
                       // Asked on the main thread as a link arrives: never longer than a second.
                       return (*installed)([&workspace, id] { return workspace.applicationLocation(id).has_value(); })
                           .value_or(false);
                   })) {
        return sway;
    }
    return std::make_unique<ProcessRunningApplications>(std::move(resolver));
}

std::unique_ptr<DisplayServer> displayServer()
{
    if (auto x11 = X11DisplayServer::forQtConnection())
        return x11;
    if (auto wayland = WaylandDisplayServer::forQtConnection())
        return wayland;
    return std::make_unique<NullDisplayServer>();
}

} // namespace

Program::Program(bool withDisplay, bool x11Session)
    : m_running(runningApplications(x11Session, m_workspace)),
      m_store(UserSettings::open(), m_scheduler),
      m_previousDefault(m_desktop, UserSettings::open()),
      m_launcher(m_workspace, QDBusConnection::sessionBus(), m_scheduler),
      m_engine(m_store, m_debugStore, m_launcher, ownBundleID(),
               LinkRewriter(UserRewriteFile::load(UserRewriteFile::path()))),
      m_tracker(*m_running, ownBundleID()),
      m_intake(m_engine, m_tracker, *m_running, ownBundleID()),
      m_browsers(m_workspace),
      m_apps(m_workspace),
      m_displayServer(withDisplay ? displayServer() : nullptr),
      m_pointerWatch(withDisplay ? X11PointerWatch::forQtConnection() : nullptr),
      m_choices(withDisplay ? std::make_unique<ChooserQueue>(m_store, m_engine, m_debugStore, *m_displayServer)
                            : nullptr),
      m_tray(withDisplay ? std::make_unique<MenuBarManager>(
                               MenuBarServices{m_store, m_browsers, m_apps, m_debugStore, m_choices.get(),
                                               m_running->windowSource(), m_pointerWatch.get()},
                               m_engine, m_scheduler, [this] { quit(); },
                               [this] {
                                   return new SettingsView(m_store, m_browsers, m_apps, m_previousDefault, m_autostart);
                               })
                         : nullptr),
      m_delegate({m_store, m_engine, m_tracker, m_browsers, m_apps, m_tray.get(), m_workspace, [this] { quit(); }}),
      m_notifications(QDBusConnection::sessionBus()),
      m_droppedLinks(m_engine, m_notifications,
                     m_tray ? std::function<void()>([this] { m_delegate.openSettings(); }) : nullptr),
      m_service(QDBusConnection::sessionBus(), m_intake, m_delegate)
{
    m_engine.setChooser(m_choices.get());
    // The chooser's window is made when the first link waits for it: built at start, its fonts,
    // icons and buttons held megabytes and asked GLib for icons on the main thread for a window
    // most sessions never show.
    if (m_choices) {
        QObject::connect(m_choices.get(), &ChooserQueue::currentChanged, m_choices.get(), [this] {
            if (m_chooserWindow || !m_choices->current())
                return;
            m_chooserWindow = std::make_unique<ChooserWindow>(*m_choices, m_browsers, m_apps, m_workspace,
                                                              *m_displayServer);
        });
    }
    if (m_tray)
        m_tray->setDisplayServer(m_displayServer.get());
    // Asked on the main thread as a link arrives: never longer than a second, and a browser GLib
    // cannot answer for in time counts as installed, so that the launcher has its go. Each answer
    // holds for a few seconds, so that a burst of links asks once per browser rather than
    // starting a thread for every link.
    struct InstalledAnswers {
        BoundedAnswer<bool> ask{std::chrono::seconds(1)};
        QHash<QString, std::pair<bool, QDeadlineTimer>> recent;
    };
    m_engine.setInstalledCheck([this, answers = std::make_shared<InstalledAnswers>()](const QString &bundleID) {
        const auto known = answers->recent.constFind(bundleID);
        if (known != answers->recent.cend() && !known->second.hasExpired())
            return known->first;
        const bool installed =
            answers->ask([this, bundleID] { return m_workspace.applicationLocation(bundleID).has_value(); })
                .value_or(true);
        answers->recent.insert(bundleID, {installed, QDeadlineTimer(std::chrono::seconds(5))});
        return installed;
    });
}

// The tray's windows go before the application object does.
Program::~Program() = default;

int Program::run(CommandLine::Mode mode, const QString &activationToken)
{
    QString message;
    switch (m_service.registerOnBus(&message)) {
    case DBusService::Registration::registered:
        break;
    case DBusService::Registration::nameTaken:
        if (const std::optional<QString> squatter = PathwickBus::foreignOwner(QDBusConnection::sessionBus())) {
            // Links would go to it and never reach a browser: say so where it will be seen.
            if (mode != CommandLine::Mode::service)
                return fail(ServiceClient::notPathwick(*squatter));
            qCCritical(lcLifecycle).noquote() << ServiceClient::notPathwick(*squatter);
            return 1;
        }
        // Never a second router: the running one keeps the links.
        if (mode == CommandLine::Mode::service)
            return 0;
        if (const QString error = ServiceClient::activate(activationToken); !error.isEmpty())
            return fail(QStringLiteral("Pathwick is running but did not answer: %1").arg(error));
        return 0;
    case DBusService::Registration::failed:
        return fail(message);
    }
    if (!m_tray)
        qCInfo(lcLifecycle) << "No display: routing links without tray or windows.";
    if (const QString windows = m_running->windowSource(); windows.isEmpty())
        qCInfo(lcLifecycle) << "Source applications: the sender of each link only; nothing here tells which window is in front.";
    else
        qCInfo(lcLifecycle).noquote() << "Source applications: the sender of each link, and the window in front from" << windows;
    QObject::connect(&m_service, &DBusService::busLost, &m_delegate, [this] {
        if (!m_quitting)
            qCInfo(lcLifecycle) << "The session bus has gone away; quitting.";
        quit();
    }, Qt::QueuedConnection);
    m_intake.stopLoops(m_launcher, [this] {
        if (m_tray)
            m_tray->warnOfLoop();
    });
    m_delegate.applicationDidFinishLaunching();
    const int status = QCoreApplication::exec();
    if (!m_quitting) {
        // Ended by the toolkit itself (the session manager, say): the same steps, waited for here.
        QEventLoop loop;
        bool finished = false;
        m_quitting = true;
        m_service.releaseName();
        m_launcher.finish(quitBound, [&] {
            finished = true;
            loop.quit();
        });
        if (!finished)
            loop.exec();
    }
    if (m_choices)
        m_choices->abandon();
    m_delegate.applicationWillTerminate();
    return status;
}

void Program::quit()
{
    if (std::exchange(m_quitting, true))
        return;
    m_service.releaseName();
    // Calls that reached this process before the name went wait in the event queue ahead of this
    // job: they are routed, and their links count, before the launcher is asked to finish.
    QMetaObject::invokeMethod(&m_delegate, [this] {
        m_launcher.finish(quitBound, [] { QCoreApplication::quit(); });
    }, Qt::QueuedConnection);
}

int Program::serve(int &argc, char **argv, CommandLine::Mode mode, const QString &activationToken)
{
    JournalLog::install();
    // The GUI application object aborts the process when it finds no display, so ask first.
    Session::Facts facts = Session::currentFacts();
    const Session::DisplayChoice display = Session::chooseDisplay(facts);
    const bool withDisplay = display.system != Session::WindowSystem::none;
    // Qt alone would go to Xwayland, or fail, on a Wayland session that does not announce itself
    // in XDG_SESSION_TYPE, as the programs the bus starts often are. Asked for on the command
    // line, not in the environment, which every browser Pathwick starts inherits.
    QByteArray platformOption("-platform");
    QByteArray platform = display.platform;
    std::vector<char *> arguments(argv, argv + argc);
    if (!platform.isEmpty())
        arguments.insert(arguments.begin() + 1, {platformOption.data(), platform.data()});
    arguments.push_back(nullptr);
    int count = int(arguments.size()) - 1;
    std::unique_ptr<QCoreApplication> app;
    if (withDisplay) {
        app = std::make_unique<QApplication>(count, arguments.data());
        // Wayland's app_id and X11's window class: desktops find the desktop entry by it.
        QGuiApplication::setDesktopFileName(ownBundleID());
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    facts.x11Held.reset();
    int status = 0;
    {
        Program program(withDisplay, Session::isX11Session(facts));
        Session::quitOnTerminationSignals([&program] { program.quit(); });
        status = program.run(mode, activationToken);
    }
    // A scan that GLib never answers (its index walks a symlink loop in an applications folder
    // for ever) would hold the application object's end, which waits for the thread pool.
    // Everything is saved and logged by now: end without it.
    if (!QThreadPool::globalInstance()->waitForDone(1000)) {
        qCWarning(lcLifecycle) << "GLib is still scanning the applications folders; quitting without it.";
        std::fflush(nullptr);
        ::_exit(status);
    }
    return status;
}

QString Program::windowSourceOfSession()
{
    const Session::Facts facts = Session::currentFacts();
    if (Session::isX11Session(facts))
        return Session::chooseDisplay(facts).system == Session::WindowSystem::x11 ? X11RunningApplications::source()
                                                                                 : QString();
    return qEnvironmentVariableIsEmpty("SWAYSOCK") ? QString() : SwayRunningApplications::source();
}

int Program::list(const QStringList &arguments)
{
    const LinuxWorkspace workspace;
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ListCommands::run(arguments, workspace, out, err).value_or(2);
}

int Program::restoreDefault()
{
    LinuxDesktopIntegration desktop;
    PreviousDefault previous(desktop, UserSettings::open());
    QTextStream out(stdout);
    QTextStream err(stderr);
    return restorePreviousDefault(previous, out, err);
}
