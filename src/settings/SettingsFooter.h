#pragma once

#include <QWidget>

class BrowserDetector;
class BrowserPicker;
class QToolButton;
class RulesStore;
class SettingsViewState;
class SwitchButton;

// The bottom bar: the fallback browser, the two switches, and the buttons that add a rule and
// remove the selected one. Every write to the store is followed by a save request.
class SettingsFooter : public QWidget {
    Q_OBJECT
public:
    SettingsFooter(RulesStore &store, BrowserDetector &detector, SettingsViewState &state,
                   QWidget *parent = nullptr);

    BrowserPicker *fallbackPicker() const { return m_fallback; }
    SwitchButton *tipsSwitch() const { return m_tips; }
    SwitchButton *debugSwitch() const { return m_debug; }
    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void removeSelectedRule();
    void syncFromStore();
    void paintSymbols();

    RulesStore &m_store;
    SettingsViewState &m_state;
    BrowserPicker *m_fallback;
    SwitchButton *m_tips;
    SwitchButton *m_debug;
    QToolButton *m_add;
    QToolButton *m_remove;
};
