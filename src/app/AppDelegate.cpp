/*
 * Turns the application's start, end and open requests into calls on the services it holds. Links
 * and files go to the rules engine, settings requests to the tray object. That object may be null,
 * and settings requests then do nothing.
 */
#include "app/AppDelegate.h"

#include "app/FirstStart.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "intake/SourceAppTracker.h"
#include "menubar/MenuBarManager.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

#include <QCoreApplication>
#include <QGuiApplication>

AppDelegate::AppDelegate(Services services, QObject *parent)
    : QObject(parent), m_services(services)
{
}

void AppDelegate::applicationDidFinishLaunching()
{
    setFallbackOnFirstStart(m_services.store, m_services.workspace);
    m_services.store.watchForOutsideEdits();
    m_services.tracker.start();
    // The cast gives null under a plain QCoreApplication. With a GUI, closing the last window
    // would otherwise end the program.
    if (auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        gui->setQuitOnLastWindowClosed(false);
    m_services.browsers.refresh();
    m_services.apps.refresh();
    if (m_services.tray)
        m_services.tray->setup();
}

void AppDelegate::applicationWillTerminate()
{
    // Outside the tray check, so rules are saved without a tray too.
    m_services.store.saveNow();
    if (m_services.tray)
        m_services.tray->teardown();
}

void AppDelegate::openURLs(const QList<Link> &links, const QString &activationToken)
{
    QString token = activationToken;
    // The exchange empties the token after its first use: three links with "abc" get "abc", "" and
    // "".
    for (const Link &link : links)
        m_services.engine.route(link, {}, std::exchange(token, {}));
}

void AppDelegate::openFiles(const QStringList &absolutePaths)
{
    for (const QString &path : absolutePaths)
        m_services.engine.route(Link::fromLocalFile(path), {});
}

void AppDelegate::activate(const QString &activationToken)
{
    if (m_services.tray)
        m_services.tray->openSettings(activationToken);
}

void AppDelegate::openSettings()
{
    if (m_services.tray)
        m_services.tray->openSettings();
}

void AppDelegate::quit()
{
    // Saves nothing itself; that is left to applicationWillTerminate().
    m_services.quit();
}
