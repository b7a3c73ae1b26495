/*
 * Keeps what the settings window has open, selected and dragged, and turns the selection into
 * edits of the store. Each setter assigns first and emits afterwards, even when the value is the
 * same as before, so a slot that reads the state back finds the new one. The free functions work
 * out which rules an edit really touches, stop when there are none, and otherwise run it through
 * the store's RuleHistory under a caption made from those rules.
 */
#include "settings/SettingsViewState.h"

#include "settings/RuleHistory.h"
#include "storage/RulesStore.h"
#include "ui/RuleTitle.h"

#include <algorithm>

void SettingsViewState::setShowingAddRule(bool showing)
{
    m_showingAddRule = showing;
    // The draft goes before the signal, so observers of a closing sheet no longer find one.
    // Opening leaves it alone, because addRuleFrom() has just stored it.
    if (!showing)
        m_addDraft.reset();
    Q_EMIT showingAddRuleChanged();
}

void SettingsViewState::addRuleFrom(Rule draft)
{
    // A sheet already open stays as it is, with its own edits.
    if (m_showingAddRule || m_editingRule)
        return;
    // Stored ahead of the signal that setShowingAddRule() emits, whose slots may read addDraft().
    m_addDraft = std::move(draft);
    setShowingAddRule(true);
}

void SettingsViewState::setEditingRule(std::optional<Rule> rule)
{
    m_editingRule = std::move(rule);
    Q_EMIT editingRuleChanged();
}

void SettingsViewState::setSelectedRuleID(std::optional<QUuid> id)
{
    m_selectedRuleID = id;
    m_selection = id ? QList<QUuid>{*id} : QList<QUuid>{};
    Q_EMIT selectedRuleIDChanged();
}

void SettingsViewState::setSelection(QList<QUuid> ids, std::optional<QUuid> current)
{
    // Keeps the current row among the selected ones: a missing `current` is appended, and without
    // one the last id takes its place, so {A, B} with none makes B current. Two empty arguments
    // clear both.
    if (current && !ids.contains(*current))
        ids.append(*current);
    if (!current && !ids.isEmpty())
        current = ids.constLast();
    m_selection = std::move(ids);
    m_selectedRuleID = current;
    Q_EMIT selectedRuleIDChanged();
}

void SettingsViewState::setDraggedRuleID(std::optional<QUuid> id)
{
    m_draggedRuleID = id;
    Q_EMIT draggedRuleIDChanged();
}

namespace {

QString oneOrMany(const QList<Rule> &rules, const QString &one, const QString &many)
{
    // `%1` is the title of a single rule, otherwise the count: three rules turn “Remove %1 Rules”
    // into “Remove 3 Rules”.
    return rules.size() == 1 ? one.arg(ruleTitle(rules.constFirst())) : many.arg(rules.size());
}

} // namespace

void removeSelectedRule(RulesStore &store, SettingsViewState &state)
{
    const QList<QUuid> selected = state.selectedRuleIDs();
    QList<Rule> removed;
    QList<Rule> kept;
    // Going through the store's rules, not the selected ids, drops ids whose rule is gone and
    // keeps the remaining rules in their order.
    for (const Rule &rule : store.rules())
        (selected.contains(rule.id) ? removed : kept).append(rule);
    if (removed.isEmpty())
        return;
    RuleHistory::of(store).change(
        oneOrMany(removed, SettingsViewState::tr("Remove “%1”"), SettingsViewState::tr("Remove %1 Rules")), [&] {
            store.setRules(std::move(kept));
            store.requestSave();
        });
    state.setSelectedRuleID(std::nullopt);
}

void switchRules(RulesStore &store, const QList<QUuid> &ids, bool enabled)
{
    QList<Rule> switched;
    for (const Rule &rule : store.rules()) {
        // Rules already in the wanted state are not counted: turning on three rules of which one
        // is on reads “Turn On 2 Rules”.
        if (ids.contains(rule.id) && rule.isEnabled != enabled)
            switched.append(rule);
    }
    if (switched.isEmpty())
        return;
    const QString text = enabled ? oneOrMany(switched, SettingsViewState::tr("Turn On “%1”"),
                                             SettingsViewState::tr("Turn On %1 Rules"))
                                 : oneOrMany(switched, SettingsViewState::tr("Turn Off “%1”"),
                                             SettingsViewState::tr("Turn Off %1 Rules"));
    RuleHistory::of(store).change(text, [&] {
        QList<Rule> rules = store.rules();
        for (Rule &rule : rules) {
            if (ids.contains(rule.id))
                rule.isEnabled = enabled;
        }
        store.setRules(std::move(rules));
        store.requestSave();
    });
}

void switchSelectedRules(RulesStore &store, SettingsViewState &state)
{
    const std::optional<QUuid> current = state.selectedRuleID();
    if (!current)
        return;
    const QList<Rule> &rules = store.rules();
    // The current rule alone decides the direction. If it is gone from the store nothing is
    // switched, whatever else is selected.
    const auto it = std::find_if(rules.begin(), rules.end(), [&](const Rule &rule) { return rule.id == *current; });
    if (it == rules.end())
        return;
    switchRules(store, state.selectedRuleIDs(), !it->isEnabled);
}
