// The composition root: reads the command line, picks the application object for the session,
// and wires the shared services together.

#include "menubar/MenuBarManager.h"
#include "platform/Session.h"
#include "platform/Workspace.h"
#include "platform/linux/JournalLog.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "app/AppDelegate.h"
#include "detectors/BrowserDetector.h"
#include "app/CommandLine.h"
#include "intake/DBusService.h"
#include "app/Explain.h"
#include "detectors/InstalledAppDetector.h"
#include "app/ListCommands.h"
#include "app/MenuBarHost.h"
#include "app/ServiceClient.h"
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QLoggingCategory>
#include <QTextStream>

#include <memory>

Q_LOGGING_CATEGORY(lcLifecycle, "com.zorvet.Pathwick.lifecycle")

namespace {

int fail(const QString &message, int code = 1)
{
    QTextStream(stderr) << "pathwick: " << message << '\n';
    return code;
}

int explain(const CommandLine &line)
{
    const std::optional<Link> link = Link::parse(line.explainURL);
    if (!link)
        return fail(QStringLiteral("not an absolute URL: %1").arg(line.explainURL), 2);
    NullLauncher noLauncher;
    // A dry run reads a copy, so that loading (which may migrate old entries) writes nothing.
    const QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zorvet"),
                           QStringLiteral("Pathwick"));
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("Pathwick.conf"));
    QFile::copy(stored.fileName(), copy);
    RulesStore store(std::make_unique<QSettings>(copy, QSettings::IniFormat));
    InterceptDebugStore debug;
    RulesEngine engine(store, debug, noLauncher, ownBundleID());
    QTextStream out(stdout);
    for (const QString &text : explainRoute(engine, store, *link, line.explainSources))
        out << text << '\n';
    return 0;
}

int handOver(const CommandLine &line)
{
    if (!line.urls.isEmpty()) {
        if (const QString error = ServiceClient::openURLs(line.urls); !error.isEmpty())
            return fail(QStringLiteral("could not hand the links to Pathwick: %1").arg(error));
    }
    if (!line.files.isEmpty()) {
        if (const QString error = ServiceClient::openFiles(line.files); !error.isEmpty())
            return fail(QStringLiteral("could not hand the files to Pathwick: %1").arg(error));
    }
    return 0;
}

int runService(const CommandLine &line, bool withDisplay)
{
    Session::quitOnTerminationSignals();
    HeadlessMenuBarHost headless;
    MenuBarHost &menuBar = withDisplay ? static_cast<MenuBarHost &>(MenuBarManager::shared()) : headless;
    AppDelegate delegate({RulesStore::shared(), RulesEngine::shared(), URLInterceptor::shared(),
                          SourceAppTracker::shared(), BrowserDetector::shared(),
                          InstalledAppDetector::shared(), menuBar});
    DBusService service(QDBusConnection::sessionBus(), delegate);
    QString message;
    switch (service.registerOnBus(&message)) {
    case DBusService::Registration::registered:
        break;
    case DBusService::Registration::nameTaken:
        // Never a second router: the running one keeps the links.
        if (line.mode == CommandLine::Mode::service)
            return 0;
        if (const QString error = ServiceClient::activate(); !error.isEmpty())
            return fail(QStringLiteral("Pathwick is running but did not answer: %1").arg(error));
        return 0;
    case DBusService::Registration::failed:
        return fail(message);
    }
    if (!withDisplay)
        qCInfo(lcLifecycle) << "No display: routing links without tray or windows.";
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &delegate, &AppDelegate::applicationWillTerminate);
    QObject::connect(&service, &DBusService::busLost, qApp, [] {
        qCInfo(lcLifecycle) << "The session bus has gone away; quitting.";
        QCoreApplication::quit();
    });
    delegate.applicationDidFinishLaunching();
    return QCoreApplication::exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("zorvet"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zorvet.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Pathwick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PATHWICK_VERSION));

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = CommandLine::parse(arguments, QDir::currentPath());
    if (!line.error.isEmpty())
        return fail(line.error + QStringLiteral("\n") + CommandLine::usage(), 2);

    switch (line.mode) {
    case CommandLine::Mode::version:
        QTextStream(stdout) << "Pathwick " << PATHWICK_VERSION << '\n';
        return 0;
    case CommandLine::Mode::help:
        QTextStream(stdout) << CommandLine::usage();
        return 0;
    case CommandLine::Mode::listBrowsers:
    case CommandLine::Mode::listApps:
        return ListCommands::run(argc, argv).value_or(2);
    case CommandLine::Mode::explain: {
        QCoreApplication app(argc, argv);
        return explain(line);
    }
    case CommandLine::Mode::open: {
        QCoreApplication app(argc, argv);
        return handOver(line);
    }
    case CommandLine::Mode::start:
    case CommandLine::Mode::service:
        break;
    }

    JournalLog::install();
    const bool withDisplay = Session::displayAvailable();
    if (withDisplay) {
        QApplication app(argc, argv);
        return runService(line, true);
    }
    QCoreApplication app(argc, argv);
    return runService(line, false);
}
