#pragma once

#include <QWidget>

class QHBoxLayout;
class QToolButton;
class RulesStore;
class SettingsViewState;

// The bar right under the rules list with the list's own actions: the buttons that add a rule
// and remove the selected ones, at its leading edge, where the eye leaves the list.
class SettingsFooter : public QWidget {
    Q_OBJECT
public:
    SettingsFooter(RulesStore &store, SettingsViewState &state, QWidget *parent = nullptr);

    QToolButton *addButton() const { return m_add; }
    QToolButton *removeButton() const { return m_remove; }
    // The row after the buttons, where further actions on the list go.
    QHBoxLayout *actions() const { return m_layout; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void syncFromState();
    void paintSymbols();

    RulesStore &m_store;
    SettingsViewState &m_state;
    QHBoxLayout *m_layout;
    QToolButton *m_add;
    QToolButton *m_remove;
};
