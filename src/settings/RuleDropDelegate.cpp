/*
 * Reorders rules while a drag is still moving: entering a row moves the dragged rule there, and
 * dropping just clears the dragged id. That id is shared through a binding, and while it is empty
 * validateDrop() refuses.
 */
#include "settings/RuleDropDelegate.h"

#include "storage/RulesStore.h"

#include <algorithm>

RuleDropDelegate::RuleDropDelegate(QUuid targetRuleID,
                                   Binding<std::optional<QUuid>> draggedRuleID, MoveRule moveRule)
    : m_targetRuleID(targetRuleID), m_draggedRuleID(std::move(draggedRuleID)),
      m_moveRule(std::move(moveRule))
{
}

bool RuleDropDelegate::validateDrop() const
{
    return m_draggedRuleID().has_value();
}

void RuleDropDelegate::dropEntered()
{
    const std::optional<QUuid> dragged = m_draggedRuleID();
    // Entering the dragged rule's own row must not cause a move.
    if (dragged && *dragged != m_targetRuleID)
        m_moveRule(*dragged, m_targetRuleID);
}

bool RuleDropDelegate::performDrop()
{
    m_draggedRuleID.set(std::nullopt);
    return true;
}

void moveDraggedRule(RulesStore &store, const QUuid &dragged, const QUuid &target)
{
    if (dragged == target)
        return;
    const QList<Rule> &rules = store.rules();
    const auto it = std::find_if(rules.cbegin(), rules.cend(),
                                 [&target](const Rule &rule) { return rule.id == target; });
    // A target that is no longer in the list leaves the order unchanged.
    if (it == rules.cend())
        return;
    // In a list A, B, C, dragging A onto C passes index 2.
    store.moveRule(dragged, it - rules.cbegin());
}

QString dragText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}
