#include "settings/SettingsViewState.h"

void SettingsViewState::setShowingAddRule(bool showing)
{
    m_showingAddRule = showing;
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
