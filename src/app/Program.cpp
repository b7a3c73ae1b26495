#include "app/Program.h"

#include "app/AppLog.h"
#include "app/FirstStart.h"
#include "app/ListCommands.h"
#include "app/RestoreDefault.h"
#include "app/ServiceClient.h"
#include "app/Translations.h"
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "menubar/MenuBarManager.h"
#include "platform/Autostart.h"
#include "platform/BoundedAnswer.h"
#include "platform/DesktopAddOn.h"
#include "platform/DesktopIntegration.h"
#include "platform/DisplayServer.h"
#include "platform/Notifications.h"
#include "platform/PointerWatch.h"
#include "platform/RunningApplications.h"
#include "platform/TrayHosts.h"
#include "platform/Workspace.h"
#include "settings/SettingsView.h"
#include "storage/PreviousDefault.h"
#include "storage/UserAppLinksFile.h"
#include "storage/RulesImport.h"
#include "storage/UserRewriteFile.h"
#include "storage/UserSettings.h"

#include <QApplication>
#include <QDBusConnection>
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

} // namespace

Program::Program(Platform &platform, bool withDisplay)
    : m_platform(platform),
      m_running(platform.runningApplications()),
      m_desktop(platform.desktopIntegration()),
      m_autostart(platform.autostart()),
      m_store(UserSettings::open(), m_scheduler),
      m_managed(ManagedRules::systemFolders()),
      m_routedRules(m_store, m_managed),
      m_previousDefault(*m_desktop, UserSettings::open()),
      m_recent(m_debugStore, m_store, RecentLinks::defaultPath(), m_scheduler),
      m_launcher(platform.launcher(m_scheduler)),
      m_engine(m_routedRules, m_debugStore, *m_launcher, ownBundleID(),
               LinkRewriter(UserRewriteFile::load(UserRewriteFile::path()))),
      m_tracker(*m_running, ownBundleID()),
      m_intake(m_engine, m_tracker, *m_running, ownBundleID()),
      m_browsers(platform.workspace()),
      m_apps(platform.workspace()),
      m_displayServer(withDisplay ? platform.displayServer() : nullptr),
      m_pointerWatch(withDisplay ? platform.pointerWatch() : nullptr),
      m_choices(withDisplay ? std::make_unique<ChooserQueue>(m_store, m_engine, m_debugStore, *m_displayServer)
                            : nullptr),
      m_trayHosts(withDisplay ? platform.trayHosts() : nullptr),
      m_addOn(withDisplay ? platform.desktopAddOn() : nullptr),
      m_tray(withDisplay ? std::make_unique<MenuBarManager>(
                               MenuBarServices{m_store, m_routedRules, m_browsers, m_apps, m_debugStore, m_choices.get(),
                                               m_running->windowSource(), m_pointerWatch.get(), m_trayHosts.get(),
                                               m_addOn.get()},
                               m_engine, m_scheduler, [this] { quit(); },
                               [this] {
                                   auto *view = new SettingsView(
                                       m_store, m_browsers, m_apps, m_previousDefault, *m_autostart,
                                       SettingsView::RecentLinksAccess{m_recent, [this](const LaunchRequest &request) {
                                           m_engine.openChosen(request);
                                       }});
                                   view->setManagedRules(m_managed);
                                   return view;
                               })
                         : nullptr),
      m_notifications(platform.notifications()),
      m_droppedLinks(m_engine, *m_notifications,
                     m_tray ? std::function<void()>([this] { openSettings(); }) : nullptr),
      m_service(QDBusConnection::sessionBus(), m_intake, *this, *m_running)
{
    m_engine.setChooser(m_choices.get());
    // The chooser's window is made when the first link waits for it: built at start, its fonts,
    // icons and buttons held megabytes and asked GLib for icons on the main thread for a window
    // most sessions never show.
    if (m_choices) {
        QObject::connect(m_choices.get(), &ChooserQueue::currentChanged, m_choices.get(), [this] {
            if (m_chooserWindow || !m_choices->current())
                return;
            m_chooserWindow = std::make_unique<ChooserWindow>(*m_choices, m_browsers, m_apps, m_platform.workspace(),
                                                              *m_displayServer);
        });
    }
    if (m_tray)
        m_tray->setDisplayServer(m_displayServer.get());
    if (m_displayServer)
        m_intake.whenHandedOn([this](const QString &token) { m_displayServer->startupHandled(token); });
    // Asked on the main thread as a link arrives or a row is drawn: a browser the platform cannot
    // answer for in time counts as installed, so that the launcher has its go.
    const auto installed = [this](const QString &bundleID) { return m_platform.isInstalled(bundleID); };
    m_engine.setInstalledCheck([installed](const QString &bundleID) { return installed(bundleID).value_or(true); });
    m_browsers.setInstalledCheck(installed);
    m_apps.setInstalledCheck(installed);
    m_engine.setRunningApplications([this] { return m_running->runningBundleIDs(); });
    // Asked only for a link that has an application's own form: from the scan of the installed
    // applications, or from the application's entry (an entry the scan does not list, or before
    // the scan has finished), never longer than a second.
    AppLinks forms(UserAppLinksFile::load(UserAppLinksFile::path()));
    // The "Open in" picker offers the applications that take a link in one of these forms.
    m_apps.setTargetSchemes(forms.schemes());
    m_engine.setApplicationForms(
        std::move(forms),
        [this, ask = std::make_shared<BoundedAnswer<QStringList>>(std::chrono::seconds(1))](const QString &bundleID) {
            for (const AppInfo &app : m_apps.apps()) {
                if (app.id == bundleID)
                    return app.urlSchemes;
            }
            const Workspace &workspace = m_platform.workspace();
            return (*ask)([&workspace, bundleID] {
                       const std::optional<QString> location = workspace.applicationLocation(bundleID);
                       const std::optional<BundleInfo> bundle = location ? workspace.bundleAt(*location) : std::nullopt;
                       return bundle ? bundle->urlSchemes : QStringList();
                   })
                .value_or(QStringList());
        });
}

Program::~Program() = default;

int Program::run(CommandLine::Mode mode, const QString &activationToken)
{
    QString message;
    switch (m_service.registerOnBus(&message)) {
    case DBusService::Registration::registered:
        break;
    case DBusService::Registration::nameTaken:
        if (const std::optional<QString> squatter = PathwickBus::foreignOwner(QDBusConnection::sessionBus(), *m_running)) {
            // Links would go to it and never reach a browser: say so where it will be seen.
            if (mode != CommandLine::Mode::service)
                return fail(ServiceClient::notPathwick(*squatter));
            qCCritical(lcLifecycle).noquote() << ServiceClient::notPathwick(*squatter);
            return 1;
        }
        // Never a second router: the running one keeps the links.
        if (mode == CommandLine::Mode::service)
            return 0;
        if (const QString error = ServiceClient::activate(activationToken, *m_running); !error.isEmpty())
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
    QObject::connect(&m_service, &DBusService::busLost, &m_context, [this] {
        if (!m_quitting)
            qCInfo(lcLifecycle) << "The session bus has gone away; quitting.";
        quit();
    }, Qt::QueuedConnection);
    m_intake.stopLoops(*m_launcher, [this] {
        if (m_tray)
            m_tray->warnOfLoop();
    });
    start();
    const int status = QCoreApplication::exec();
    if (!m_quitting) {
        // Ended by the toolkit itself (the session manager, say): the same steps, waited for here.
        QEventLoop loop;
        bool finished = false;
        m_quitting = true;
        m_service.releaseName();
        m_launcher->finish(quitBound, [&] {
            finished = true;
            loop.quit();
        });
        if (!finished)
            loop.exec();
    }
    if (m_choices)
        m_choices->abandon();
    stop();
    return status;
}

void Program::start()
{
    setFallbackOnFirstStart(m_store, m_platform.workspace());
    m_store.watchForOutsideEdits();
    m_managed.watch(m_scheduler);
    // The bus hands over the calls it held for this program as soon as it has the name, ahead
    // of the answer to that request: they are in the event queue already, ahead of this job.
    QMetaObject::invokeMethod(&m_context, [this] {
        m_service.whenNoCallWaits(&m_context, [this] { startTheRest(); });
    }, Qt::QueuedConnection);
}

void Program::startTheRest()
{
    if (std::exchange(m_fullyStarted, true))
        return;
    m_tracker.start();
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    m_browsers.refresh();
    m_apps.refresh();
    // The pickers, the chooser and the "not installed" marks follow the lists.
    m_platform.watchApplications([this] {
        qCInfo(lcLifecycle) << "Applications were installed or removed: reading the lists of browsers and applications again.";
        m_browsers.refresh();
        m_apps.refresh();
    });
    QObject::connect(&m_engine, &RulesEngine::chosenOpened, &m_recent, [this](const LaunchRequest &request) {
        m_recent.noteChosen(request.linkText, request.bundleID, request.profile);
    });
    // A profile made in a browser is no application change; its files are watched against what
    // the list shows now.
    QObject::connect(&m_browsers, &BrowserDetector::recordsChanged, &m_context, [this] {
        QHash<QString, QList<BrowserProfile>> shown;
        for (const BrowserInfo &browser : m_browsers.browsers())
            shown.insert(browser.id, browser.profiles);
        m_platform.watchBrowserProfiles(std::move(shown), [this] {
            qCInfo(lcLifecycle) << "A browser's profiles changed: reading the list of browsers again.";
            m_browsers.refresh();
        });
    });
    if (m_tray) {
        m_tray->setRecentLinksOpener([](QWidget &content) {
            if (auto *settings = qobject_cast<SettingsView *>(&content))
                settings->showPage(SettingsView::Page::recentLinks);
        });
        m_tray->setup();
    }
}

void Program::stop()
{
    m_store.saveNow();
    m_recent.saveNow();
    if (m_tray && m_fullyStarted)
        m_tray->teardown();
}

void Program::quit()
{
    if (std::exchange(m_quitting, true))
        return;
    m_service.releaseName();
    // Calls that reached this process before the name went wait in the event queue ahead of this
    // job, and then for the bus to name their senders: they are routed, and their links count,
    // before the launcher is asked to finish.
    QMetaObject::invokeMethod(&m_context, [this] {
        m_service.whenNoCallWaits(&m_context, [this] { m_launcher->finish(quitBound, [] { QCoreApplication::quit(); }); });
    }, Qt::QueuedConnection);
}

void Program::openURLs(const QList<Link> &links, const QString &activationToken)
{
    QString token = activationToken;
    for (const Link &link : links)
        m_engine.route(link, {}, std::exchange(token, {}));
    if (m_displayServer && !activationToken.isEmpty())
        m_displayServer->startupHandled(activationToken);
}

void Program::openFiles(const QStringList &absolutePaths)
{
    for (const QString &path : absolutePaths)
        m_engine.route(Link::fromLocalFile(path), {});
}

void Program::activate(const QString &activationToken)
{
    // Asked for the window: links waiting in front of that matter no more than the window.
    startTheRest();
    if (m_tray)
        m_tray->openSettings(activationToken);
}

bool Program::askForNextLink()
{
    if (!m_choices)
        return false;
    m_choices->setAskForNextLink(true);
    return true;
}

ServiceRequests::ImportReply Program::importRules(const QByteArray &document, bool merge)
{
    const RulesImport::Outcome outcome = RulesImport::importBytes(
        m_store, document, merge ? RulesImport::Mode::merge : RulesImport::Mode::replace, QStringLiteral("document"),
        m_managed.rules());
    if (!outcome.error.isEmpty())
        return {QString(), outcome.error};
    return {outcome.line(), QString()};
}

void Program::openSettings()
{
    startTheRest();
    if (m_tray)
        m_tray->openSettings();
}

int Program::serve(Platform &platform, int &argc, char **argv, CommandLine::Mode mode, const QString &activationToken)
{
    platform.installLog();
    // The GUI application object aborts the process when it finds no display, so ask first.
    const Platform::Display display = platform.chooseDisplay();
    // Qt alone would go to Xwayland, or fail, on a Wayland session that does not announce itself
    // in XDG_SESSION_TYPE, as the programs the bus starts often are. Asked for on the command
    // line, not in the environment, which every browser Pathwick starts inherits.
    QByteArray platformOption("-platform");
    QByteArray qtPlatform = display.qtPlatform;
    std::vector<char *> arguments(argv, argv + argc);
    if (!qtPlatform.isEmpty())
        arguments.insert(arguments.begin() + 1, {platformOption.data(), qtPlatform.data()});
    // X11's window class starts with the desktop entry's id (Qt takes it from -name, and the
    // program's name after it), so that docks and task switchers find the entry for the window.
    QByteArray nameOption("-name");
    QByteArray ownName = ownBundleID().toUtf8();
    arguments.insert(arguments.begin() + 1, {nameOption.data(), ownName.data()});
    arguments.push_back(nullptr);
    int count = int(arguments.size()) - 1;
    std::unique_ptr<QCoreApplication> app;
    if (display.windows) {
        app = std::make_unique<QApplication>(count, arguments.data());
        // Wayland's app_id: desktops find the desktop entry by it.
        QGuiApplication::setDesktopFileName(ownBundleID());
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    platform.applicationStarted();
    Translations::install();
    int status = 0;
    {
        Program program(platform, display.windows);
        platform.quitOnTerminationSignals([&program] { program.quit(); });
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

int Program::list(Platform &platform, const QStringList &arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    return ListCommands::run(arguments, platform.workspace(), out, err).value_or(2);
}

int Program::restoreDefault(Platform &platform)
{
    const std::unique_ptr<DesktopIntegration> desktop = platform.desktopIntegration();
    PreviousDefault previous(*desktop, UserSettings::open());
    QTextStream out(stdout);
    QTextStream err(stderr);
    return restorePreviousDefault(previous, out, err);
}
