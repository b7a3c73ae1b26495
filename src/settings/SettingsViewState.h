#pragma once

#include "routing/Rule.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <optional>

class RulesStore;

// The view state the regions of the settings window share: which sheet is open, which row is
// selected, which row is being dragged. Every setter tells its observers.
class SettingsViewState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool showingAddRule() const { return m_showingAddRule; }
    void setShowingAddRule(bool showing);
    // Shows the sheet that adds a rule, starting from `draft`'s fields.
    void addRuleFrom(Rule draft);
    // What the rule being added starts from; none for an empty one. Gone when the sheet closes.
    const std::optional<Rule> &addDraft() const { return m_addDraft; }
    const std::optional<Rule> &editingRule() const { return m_editingRule; }
    void setEditingRule(std::optional<Rule> rule);
    // The row the keyboard acts on and a Shift-click extends from; one of the selected rows.
    const std::optional<QUuid> &selectedRuleID() const { return m_selectedRuleID; }
    // Selects this row alone, or none.
    void setSelectedRuleID(std::optional<QUuid> id);
    // Every selected row, in the order they were selected; the current one among them.
    const QList<QUuid> &selectedRuleIDs() const { return m_selection; }
    bool isSelected(const QUuid &id) const { return m_selection.contains(id); }
    // Several rows at once; `current` is one of them, or none when `ids` is empty.
    void setSelection(QList<QUuid> ids, std::optional<QUuid> current);
    const std::optional<QUuid> &draggedRuleID() const { return m_draggedRuleID; }
    void setDraggedRuleID(std::optional<QUuid> id);

Q_SIGNALS:
    void showingAddRuleChanged();
    void editingRuleChanged();
    void selectedRuleIDChanged();
    void draggedRuleIDChanged();

private:
    bool m_showingAddRule = false;
    std::optional<Rule> m_addDraft;
    std::optional<Rule> m_editingRule;
    std::optional<QUuid> m_selectedRuleID;
    QList<QUuid> m_selection;
    std::optional<QUuid> m_draggedRuleID;
};

// Removes the selected rules from the store as one step of its history, requests a save and
// clears the selection; nothing happens when no rule is selected or the selected ones are gone.
void removeSelectedRule(RulesStore &store, SettingsViewState &state);
// Switches the selected rules on or off as one step of the store's history: all on unless the
// current one is on, then all off.
void switchSelectedRules(RulesStore &store, SettingsViewState &state);
// Switches these rules to `enabled` as one step of the store's history.
void switchRules(RulesStore &store, const QList<QUuid> &ids, bool enabled);
