#pragma once

#include <QWidget>

class Autostart;
class BrowserDetector;
class BrowserPicker;
class QToolButton;
class RulesStore;
class SettingsViewState;
class SwitchButton;

// The bottom bar: the fallback browser, the switches, and the buttons that add a rule and remove
// the selected one. Every write to the store is followed by a save request; "Start at Login"
// writes the desktop's login entry instead.
class SettingsFooter : public QWidget {
    Q_OBJECT
public:
    SettingsFooter(RulesStore &store, BrowserDetector &detector, SettingsViewState &state,
                   Autostart &autostart, QWidget *parent = nullptr);

    BrowserPicker *fallbackPicker() const { return m_fallback; }
    // Where the fallback browser has a private window, or the switch is on.
    SwitchButton *fallbackPrivateSwitch() const { return m_fallbackPrivate; }
    SwitchButton *tipsSwitch() const { return m_tips; }
    SwitchButton *debugSwitch() const { return m_debug; }
    SwitchButton *startAtLoginSwitch() const { return m_startAtLogin; }
    // Reads the login entry again and shows what it says.
    void showStartAtLogin();
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void switchStartAtLogin(bool on);
    void syncFromState();
    void showFallbackPrivate();
    void paintSymbols();

    RulesStore &m_store;
    BrowserDetector &m_detector;
    SettingsViewState &m_state;
    Autostart &m_autostart;
    BrowserPicker *m_fallback;
    SwitchButton *m_fallbackPrivate;
    SwitchButton *m_tips;
    SwitchButton *m_debug;
    SwitchButton *m_startAtLogin;
    QToolButton *m_add;
    QToolButton *m_remove;
};
