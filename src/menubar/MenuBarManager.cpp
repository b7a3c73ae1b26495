#include "menubar/MenuBarManager.h"

#include "platform/PointerWatch.h"

#include "menubar/ChooserQueue.h"
#include "menubar/MenuBarView.h"
#include "menubar/PanelWindow.h"
#include "platform/DesktopAddOn.h"
#include "platform/DisplayServer.h"
#include "platform/Scheduler.h"
#include "platform/TrayHosts.h"
#include "routing/RulesEngine.h"
#include "ui/Symbols.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcMenuBar, "com.zorvet.Pathwick.menubar")

namespace {
// Longer than a host takes from the press on the icon to its activation.
constexpr std::chrono::milliseconds kReopenGuard{400};
constexpr int kSamePlace = 8;
} // namespace

MenuBarManager::MenuBarManager(const MenuBarServices &services, RulesEngine &engine,
                               Scheduler &scheduler, std::function<void()> quit,
                               SettingsContent settingsContent, QObject *parent)
    : QObject(parent), m_services(services), m_engine(engine), m_scheduler(scheduler),
      m_quit(std::move(quit)), m_settingsContent(std::move(settingsContent))
{
}

MenuBarManager::~MenuBarManager() = default;

void MenuBarManager::setup()
{
    if (std::exchange(m_setUp, true))
        return;
    m_normalIcon = themedSymbol(Symbol::arrowTriangleBranch);
    m_warningIcon = themedSymbol(Symbol::exclamationmarkTriangleFill);
    // Many hosts open the menu on a left click and activate only on a double click, so the
    // menu offers the panel's actions as well.
    m_trayMenu = std::make_unique<QMenu>();
    if (ChooserQueue *choices = m_services.choices) {
        QAction *ask = m_trayMenu->addAction(tr("Ask for the Next Link"));
        ask->setObjectName(QStringLiteral("askForNextLink"));
        ask->setCheckable(true);
        ask->setChecked(choices->askForNextLink());
        connect(ask, &QAction::toggled, choices, &ChooserQueue::setAskForNextLink);
        connect(choices, &ChooserQueue::askForNextLinkChanged, ask,
                [ask, choices] { ask->setChecked(choices->askForNextLink()); });
        m_trayMenu->addSeparator();
    }
    m_trayMenu->addAction(tr("Settings…"), this, [this] { openSettings(); });
    m_trayMenu->addAction(tr("Quit Pathwick"), this, [this] { m_quit(); });

    // Queued even when posted on this thread: the icon changes on a later turn of the loop.
    connect(&m_engine, &RulesEngine::noFallbackConfigured, this, &MenuBarManager::handleNoFallback,
            Qt::QueuedConnection);
    // A rule's browser that is not installed is the same kind of trouble: the link did not go
    // where the rules say.
    connect(&m_engine, &RulesEngine::browserNotInstalled, this, &MenuBarManager::handleNoFallback,
            Qt::QueuedConnection);
    connect(&m_engine, &RulesEngine::repeatRefused, this, &MenuBarManager::warnOfLoop, Qt::QueuedConnection);

    if (PointerWatch *watch = m_services.pointerWatch) {
        m_watchingPresses = watch->start();
        if (m_watchingPresses)
            connect(watch, &PointerWatch::pressed, this, &MenuBarManager::closeForPressAt);
    }
    // The toolkit looks for a tray once, when the first icon is made: an icon made before its
    // host has started (at login, often) would have no tray for the whole session.
    TrayHosts *hosts = m_services.trayHosts;
    if (!hosts) {
        showTrayIcon();
        return;
    }
    connect(hosts, &TrayHosts::hostReady, this, &MenuBarManager::showTrayIcon);
    connect(hosts, &TrayHosts::noHost, this, [this](const QString &why) {
        m_noTray = tr("Nothing shows Pathwick's icon: %1 Links are still routed; run pathwick again to open these "
                      "settings. On GNOME, the AppIndicator extension shows the icon.")
                       .arg(why);
        qCWarning(lcMenuBar).noquote() << m_noTray;
        showTrayNotice();
    });
    hosts->start();
}

void MenuBarManager::showTrayIcon()
{
    if (m_trayIcon)
        return;
    m_noTray.clear();
    showTrayNotice();
    m_trayIcon = new QSystemTrayIcon(m_normalIcon, this);
    m_trayIcon->setToolTip(tr("Pathwick"));
    m_trayIcon->setContextMenu(m_trayMenu.get());
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    togglePanel();
            });
    if (!m_services.trayHosts && !QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcMenuBar) << "No system tray is available: links are still routed; run"
                             << "pathwick again to open its settings.";
    m_trayIcon->show();
}

void MenuBarManager::showTrayNotice()
{
    if (!m_trayNotice)
        return;
    m_trayNotice->setText(m_noTray);
    m_trayNotice->setVisible(!m_noTray.isEmpty());
}

void MenuBarManager::togglePanel()
{
    if (m_panel && m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    // The press on an icon whose place is unknown closed the panel just before this activation.
    const bool sameClick = !m_closedByPress.hasExpired()
                        && (QCursor::pos() - m_closingPress).manhattanLength() <= kSamePlace;
    m_closedByPress = QDeadlineTimer();
    if (sameClick)
        return;
    openPanel();
}

void MenuBarManager::closeForPressAt(const QPoint &position)
{
    if (!m_panel || !m_panel->isVisible() || m_panel->frameGeometry().contains(position))
        return;
    // A press on an icon whose place is known toggles the panel through the icon itself.
    const QRect icon = m_trayIcon->geometry();
    if (icon.isValid() && icon.contains(position))
        return;
    m_panel->hide();
    m_closedByPress = QDeadlineTimer(kReopenGuard);
    m_closingPress = position;
}

void MenuBarManager::openPanel()
{
    if (!m_trayIcon)
        return;
    if (!m_panel) {
        m_panel = std::make_unique<PanelWindow>(displayServer().placesWindowsItself());
        m_panel->setPassesClicksThrough(m_watchingPresses);
    }
    MenuBarView *view = makeMenuBarView();
    m_panel->setContent(view);
    connect(view, &MenuBarView::redrawn, m_panel.get(), &PanelWindow::refit);
    m_panel->showFor(panelAnchor());
}

MenuBarView *MenuBarManager::makeMenuBarView()
{
    MenuBarActions actions{[this] { openSettings(); }, [this] { m_quit(); }};
    if (m_showRecentLinks)
        actions.openRecentLinks = [this] { openRecentLinks(); };
    return new MenuBarView(m_services, std::move(actions));
}

std::optional<QRectF> MenuBarManager::panelAnchor() const
{
    // Known for trays that embed the icon; StatusNotifierItem hosts keep it to themselves.
    const QRect icon = m_trayIcon->geometry();
    if (icon.isValid() && !icon.isEmpty())
        return QRectF(icon);
    // The pointer is where the user just clicked, except where the platform cannot tell.
    const QPoint pointer = QCursor::pos();
    if (displayServer().knowsPointerPosition() && QGuiApplication::screenAt(pointer))
        return QRectF(pointer, QSizeF(0, 0));
    return std::nullopt;
}

const DisplayServer &MenuBarManager::displayServer() const
{
    static const NullDisplayServer unknown;
    if (m_displayServer)
        return *m_displayServer;
    return unknown;
}

void MenuBarManager::sizeSettingsWindow(QWidget &window, const QWidget &content)
{
    // The content says what it needs at the current font; the window's minimum is its layout's,
    // which follows the content. The window opens no larger than the screen leaves it.
    QSize size = content.sizeHint().expandedTo(content.minimumSizeHint());
    if (const QScreen *screen = window.screen())
        size = size.boundedTo(screen->availableGeometry().size()).expandedTo(content.minimumSizeHint());
    window.resize(size);
}

void MenuBarManager::openSettings(const QString &activationToken)
{
    if (m_panel)
        m_panel->hide();
    if (!m_settingsWindow) {
        // Closing the window only hides it, so the next opening finds it as it was left.
        m_settingsWindow = std::make_unique<QWidget>();
        m_settingsWindow->setObjectName(QStringLiteral("settingsWindow"));
        m_settingsWindow->setWindowTitle(tr("Pathwick — Settings"));
        auto *layout = new QVBoxLayout(m_settingsWindow.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        QWidget *view = m_settingsContent();
        m_settingsView = view;
        layout->addWidget(view);
        // Where the tray icon is not shown, the settings window is the only way back in: it says
        // so under its content, and goes quiet once a tray shows the icon.
        m_trayNotice = new QLabel(m_settingsWindow.get());
        m_trayNotice->setObjectName(QStringLiteral("trayNotice"));
        m_trayNotice->setWordWrap(true);
        m_trayNotice->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(m_trayNotice);
        showTrayNotice();
        addAddOnOffer(*layout);
        sizeSettingsWindow(*m_settingsWindow, *view);
        if (const QScreen *screen = QGuiApplication::primaryScreen()) {
            m_settingsWindow->move(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, m_settingsWindow->size(),
                                                       screen->availableGeometry())
                                       .topLeft());
        }
    }
    if (m_services.addOn)
        m_services.addOn->refresh();
    m_settingsWindow->setWindowState(m_settingsWindow->windowState() & ~Qt::WindowMinimized);
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
    if (m_displayServer && !activationToken.isEmpty() && m_settingsWindow->windowHandle())
        m_displayServer->activate(*m_settingsWindow->windowHandle(), activationToken);
}

void MenuBarManager::openRecentLinks()
{
    openSettings();
    if (m_showRecentLinks && m_settingsView)
        m_showRecentLinks(*m_settingsView);
}

void MenuBarManager::addAddOnOffer(QBoxLayout &layout)
{
    DesktopAddOn *addOn = m_services.addOn;
    if (!addOn)
        return;
    m_addOnOffer = new QWidget(m_settingsWindow.get());
    auto *row = new QHBoxLayout(m_addOnOffer);
    row->setContentsMargins(12, 8, 12, 8);
    m_addOnNotice = new QLabel(m_addOnOffer);
    m_addOnNotice->setObjectName(QStringLiteral("addOnNotice"));
    m_addOnNotice->setWordWrap(true);
    row->addWidget(m_addOnNotice, 1);
    m_addOnSwitch = new QPushButton(tr("Switch On"), m_addOnOffer);
    m_addOnSwitch->setObjectName(QStringLiteral("addOnSwitch"));
    connect(m_addOnSwitch, &QPushButton::clicked, addOn, &DesktopAddOn::switchOn);
    row->addWidget(m_addOnSwitch, 0, Qt::AlignVCenter);
    layout.addWidget(m_addOnOffer);
    connect(addOn, &DesktopAddOn::changed, this, &MenuBarManager::showAddOnOffer);
    showAddOnOffer();
}

void MenuBarManager::showAddOnOffer()
{
    if (!m_addOnOffer)
        return;
    const QString name = m_services.addOn->name();
    QString text;
    switch (m_services.addOn->state()) {
    case DesktopAddOn::State::off:
        text = tr("Without %1, Pathwick cannot tell which window is in front or whether Shift is held.").arg(name);
        break;
    case DesktopAddOn::State::needsLogin:
        text = tr("GNOME Shell sees %1 after you log in again; until then Pathwick cannot tell which window is in "
                  "front or whether Shift is held.")
                   .arg(name);
        break;
    case DesktopAddOn::State::failed:
        text = tr("GNOME Shell could not run %1; its log (journalctl --user) says why.").arg(name);
        break;
    case DesktopAddOn::State::on:
    case DesktopAddOn::State::unknown:
        break;
    }
    m_addOnNotice->setText(text);
    m_addOnSwitch->setVisible(m_services.addOn->state() == DesktopAddOn::State::off);
    m_addOnOffer->setVisible(!text.isEmpty());
}

void MenuBarManager::handleNoFallback()
{
    showWarning(tr("No browser configured"));
}

void MenuBarManager::warnOfLoop()
{
    showWarning(tr("A browser sent a link back to Pathwick"));
}

void MenuBarManager::showWarning(const QString &toolTip)
{
    if (!m_trayIcon)
        return;
    m_trayIcon->setIcon(m_warningIcon);
    m_trayIcon->setToolTip(toolTip);
    // Each notice schedules its own restore; the first one due brings the normal icon back.
    QSystemTrayIcon *item = m_trayIcon;
    m_scheduler.after(kWarningTime, item, [item, icon = m_normalIcon, text = tr("Pathwick")] {
        item->setIcon(icon);
        item->setToolTip(text);
    });
}

void MenuBarManager::teardown()
{
    if (m_panel)
        m_panel->hide();
    if (m_watchingPresses)
        m_services.pointerWatch->stop();
    m_watchingPresses = false;
}
