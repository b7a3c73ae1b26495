#pragma once

#include "menubar/MenuBarServices.h"
#include "app/MenuBarHost.h"

#include <QIcon>
#include <QObject>
#include <QRectF>

#include <functional>
#include <memory>
#include <optional>

class MenuBarView;
class PanelWindow;
class QMenu;
class QSystemTrayIcon;
class QWidget;
class RulesEngine;
class Scheduler;

// Owns what lives in the tray: the status icon, the drop-down panel, the settings window, and
// the short warning on the icon when a link found no rule and no fallback browser.
class MenuBarManager : public QObject, public MenuBarHost {
    Q_OBJECT
public:
    // How long the warning stays on the icon after each notice.
    static constexpr int kWarningMs = 3000;

    static MenuBarManager &shared();
    // `quit` ends the program through the application's normal termination.
    MenuBarManager(const MenuBarServices &services, RulesEngine &engine, Scheduler &scheduler,
                   std::function<void()> quit, QObject *parent = nullptr);
    ~MenuBarManager() override;

    // Makes the status icon and starts listening for the no-fallback notice. Once per process.
    void setup() override;
    // Hides the panel if it is showing, otherwise opens it with fresh content.
    void togglePopover();
    // Hides the panel and brings the settings window to the front, making it the first time.
    void openSettings() override;
    // Closes the panel, which ends its watch for clicks outside it.
    void teardown() override;

    // Read access for tests and tools.
    QSystemTrayIcon *statusItem() const { return m_statusItem; }
    PanelWindow *panel() const { return m_panel.get(); }
    QWidget *settingsWindow() const { return m_settingsWindow.get(); }

private:
    void openPanel();
    void handleNoFallback();
    MenuBarView *makeMenuBarView();
    std::optional<QRectF> panelAnchor() const;

    MenuBarServices m_services;
    RulesEngine &m_engine;
    Scheduler &m_scheduler;
    std::function<void()> m_quit;

    QSystemTrayIcon *m_statusItem = nullptr; // a child of this manager
    std::unique_ptr<QMenu> m_statusMenu;
    std::unique_ptr<PanelWindow> m_panel;
    std::unique_ptr<QWidget> m_settingsWindow;
    QIcon m_normalIcon;
    QIcon m_warningIcon;
};
