#pragma once

#include "menubar/MenuBarServices.h"

#include <QIcon>
#include <QDeadlineTimer>
#include <QObject>
#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DisplayServer;
class MenuBarView;
class PanelWindow;
class QBoxLayout;
class QLabel;
class QPushButton;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class RulesEngine;
class Scheduler;

// Owns what lives in the tray: the tray icon, the drop-down panel, the settings window, and
// the short warning on the icon when a link found no rule and no fallback browser.
class MenuBarManager : public QObject {
    Q_OBJECT
public:
    // How long the warning stays on the icon after each notice.
    static constexpr std::chrono::milliseconds kWarningTime{3000};

    // Makes the settings window's content, once, when the window is first opened.
    using SettingsContent = std::function<QWidget *()>;

    // `quit` ends the program through the application's normal termination.
    MenuBarManager(const MenuBarServices &services, RulesEngine &engine, Scheduler &scheduler,
                   std::function<void()> quit, SettingsContent settingsContent,
                   QObject *parent = nullptr);
    ~MenuBarManager() override;

    // Makes the tray's menu, and the tray icon once a tray that shows it is there (at once
    // without TrayHosts), and starts listening for the no-fallback notice. Once per process.
    void setup();
    // Hides the panel if it is showing, otherwise opens it with fresh content.
    void togglePanel();
    // Hides the panel and brings the settings window to the front, making it the first time.
    // `activationToken`, the focus token of the request, lets a Wayland compositor bring the
    // window to the front, which a program cannot do on its own there.
    void openSettings(const QString &activationToken = QString());
    // What brings the settings window's content to its recent links; without it the panel
    // offers none.
    void setRecentLinksOpener(std::function<void(QWidget &content)> show) { m_showRecentLinks = std::move(show); }
    // Opens the settings window at its recent links.
    void openRecentLinks();
    // How windows come to the front with a focus token; none: as the toolkit manages.
    void setDisplayServer(DisplayServer *displayServer) { m_displayServer = displayServer; }
    // Closes the panel, which ends its watch for clicks outside it.
    void teardown();
    // The warning icon for kWarningTime, as for a link with no browser, when a browser handed a
    // link straight back and Pathwick stopped the loop.
    void warnOfLoop();

    // Gives the settings window its opening size: 620 × 540, or what `content` needs with the
    // fonts at hand where that is more. Its minimum is its layout's: never smaller than
    // 520 × 400 (the content's own floor) nor than the content needs at any moment.
    static void sizeSettingsWindow(QWidget &window, const QWidget &content);

    // Read access for tests and tools.
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    PanelWindow *panel() const { return m_panel.get(); }
    QWidget *settingsWindow() const { return m_settingsWindow.get(); }
    // The settings window's line about a tray that does not show the icon.
    QLabel *trayNotice() const { return m_trayNotice; }
    // The settings window's line about the desktop's add-on, and its button that switches it on.
    QLabel *addOnNotice() const { return m_addOnNotice; }
    QPushButton *addOnSwitch() const { return m_addOnSwitch; }

private:
    void showTrayIcon();
    void showTrayNotice();
    void addAddOnOffer(QBoxLayout &layout);
    void showAddOnOffer();
    void openPanel();
    void closeForPressAt(const QPoint &position);
    void handleNoFallback();
    void showWarning(const QString &toolTip);
    MenuBarView *makeMenuBarView();
    std::optional<QRectF> panelAnchor() const;
    // The one given, or one that knows nothing about the display.
    const DisplayServer &displayServer() const;

    MenuBarServices m_services;
    RulesEngine &m_engine;
    Scheduler &m_scheduler;
    std::function<void()> m_quit;
    SettingsContent m_settingsContent;
    std::function<void(QWidget &content)> m_showRecentLinks;
    QWidget *m_settingsView = nullptr;

    bool m_setUp = false;
    QSystemTrayIcon *m_trayIcon = nullptr; // a child of this manager, once a tray shows it
    // Why nothing shows the icon; empty once something does.
    QString m_noTray;
    QLabel *m_trayNotice = nullptr; // in the settings window
    QWidget *m_addOnOffer = nullptr; // in the settings window, with the two below
    QLabel *m_addOnNotice = nullptr;
    QPushButton *m_addOnSwitch = nullptr;
    std::unique_ptr<QMenu> m_trayMenu;
    std::unique_ptr<PanelWindow> m_panel;
    std::unique_ptr<QWidget> m_settingsWindow;
    DisplayServer *m_displayServer = nullptr;
    QIcon m_normalIcon;
    QIcon m_warningIcon;
    bool m_watchingPresses = false;
    // Runs while a press on the icon may have closed the panel just before the icon's own
    // activation arrives, which then must not open it again.
    QDeadlineTimer m_closedByPress;
    QPoint m_closingPress;
};
