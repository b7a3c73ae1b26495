#include "app/AppDelegate.h"

#include "routing/Link.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "app/MenuBarHost.h"
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"

#include <QCoreApplication>
#include <QGuiApplication>

AppDelegate::AppDelegate(Services services, QObject *parent)
    : QObject(parent), m_services(services)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    m_services.tracker.start();
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    m_services.browsers.refresh();
    m_services.apps.refresh();
    m_services.menuBar.setup();
}

void AppDelegate::applicationWillTerminate()
{
    m_services.store.saveNow();
    m_services.menuBar.teardown();
}

void AppDelegate::getURL(const QString &text, std::optional<qint64> senderPid)
{
    m_services.interceptor.handleGetURL(text, senderPid);
}

void AppDelegate::openURLs(const QStringList &texts)
{
    for (const QString &text : texts) {
        if (const std::optional<Link> link = Link::parse(text))
            m_services.engine.route(*link, {});
    }
}

void AppDelegate::openFiles(const QStringList &absolutePaths)
{
    for (const QString &path : absolutePaths)
        m_services.engine.route(Link::fromLocalFile(path), {});
}

void AppDelegate::activate()
{
    m_services.menuBar.openSettings();
}

void AppDelegate::openSettings()
{
    m_services.menuBar.openSettings();
}

void AppDelegate::quit()
{
    QCoreApplication::quit();
}
