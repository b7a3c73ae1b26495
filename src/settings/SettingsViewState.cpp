/*
 * Stores the shared view state of the settings window and signals each assignment, and deletes the
 * selected rule by editing a copy of the store's list and handing it back.
 */
#include "settings/SettingsViewState.h"

#include "storage/RulesStore.h"

#include <algorithm>

void SettingsViewState::setShowingAddRule(bool showing)
{
    m_showingAddRule = showing;
    // Sent after the assignment, so a slot that reads the getter sees the new value, and sent also
    // when the value is unchanged.
    Q_EMIT showingAddRuleChanged();
}

void SettingsViewState::setEditingRule(std::optional<Rule> rule)
{
    m_editingRule = std::move(rule);
    Q_EMIT editingRuleChanged();
}

void SettingsViewState::setSelectedRuleID(std::optional<QUuid> id)
{
    m_selectedRuleID = id;
    Q_EMIT selectedRuleIDChanged();
}

void SettingsViewState::setDraggedRuleID(std::optional<QUuid> id)
{
    m_draggedRuleID = id;
    Q_EMIT draggedRuleIDChanged();
}

void removeSelectedRule(RulesStore &store, SettingsViewState &state)
{
    const std::optional<QUuid> selected = state.selectedRuleID();
    if (!selected)
        return;
    QList<Rule> rules = store.rules();
    const auto it = std::find_if(rules.begin(), rules.end(),
                                 [&selected](const Rule &rule) { return rule.id == *selected; });
    if (it == rules.end())
        return;
    rules.erase(it);
    store.setRules(std::move(rules));
    store.requestSave();
    state.setSelectedRuleID(std::nullopt);
}
