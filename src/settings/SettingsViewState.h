#pragma once

#include "routing/Rule.h"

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
    const std::optional<Rule> &editingRule() const { return m_editingRule; }
    void setEditingRule(std::optional<Rule> rule);
    const std::optional<QUuid> &selectedRuleID() const { return m_selectedRuleID; }
    void setSelectedRuleID(std::optional<QUuid> id);
    const std::optional<QUuid> &draggedRuleID() const { return m_draggedRuleID; }
    void setDraggedRuleID(std::optional<QUuid> id);

Q_SIGNALS:
    void showingAddRuleChanged();
    void editingRuleChanged();
    void selectedRuleIDChanged();
    void draggedRuleIDChanged();

private:
    bool m_showingAddRule = false;
    std::optional<Rule> m_editingRule;
    std::optional<QUuid> m_selectedRuleID;
    std::optional<QUuid> m_draggedRuleID;
};

// Removes the selected rule from the store, requests a save and clears the selection; nothing
// happens when no rule is selected or the selected one is gone.
void removeSelectedRule(RulesStore &store, SettingsViewState &state);
