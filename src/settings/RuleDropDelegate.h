#pragma once

#include "settings/Binding.h"

#include <QUuid>

#include <functional>
#include <optional>

class RulesStore;

// One row's drop handling while rules are reordered by dragging. It reads only the id of the
// rule being dragged, never what the drag carries, so a drag that did not start from a row's
// handle (text from another application) is refused.
class RuleDropDelegate {
public:
    using MoveRule = std::function<void(const QUuid &dragged, const QUuid &target)>;

    RuleDropDelegate(QUuid targetRuleID, Binding<std::optional<QUuid>> draggedRuleID,
                     MoveRule moveRule);

    bool validateDrop() const;
    // Moves the dragged rule to this row's place at once, so the list reorders under the pointer.
    void dropEntered();
    // Always a move.
    bool dropUpdated() const { return true; }
    // The order is already final; the drop only ends the drag.
    bool performDrop();
    void dropExited() {}

    const QUuid &targetRuleID() const { return m_targetRuleID; }
    // A row that is given another rule takes the drops for that rule.
    void setTargetRuleID(const QUuid &id) { m_targetRuleID = id; }

private:
    QUuid m_targetRuleID;
    Binding<std::optional<QUuid>> m_draggedRuleID;
    MoveRule m_moveRule;
};

// Moves `dragged` to the index that `target` has in the store's current list, so it takes the
// target's place: after it when moving down, before it when moving up.
void moveDraggedRule(RulesStore &store, const QUuid &dragged, const QUuid &target);

// The text a drag carries: the rule's id in canonical form, upper-case, without braces.
QString dragText(const QUuid &id);
