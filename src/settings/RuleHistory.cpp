#include "settings/RuleHistory.h"

#include "storage/RulesImport.h"
#include "storage/RulesStore.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace {
constexpr int kMoveMerge = 1;
// Enough for a long session; the oldest steps go first.
constexpr int kStepLimit = 500;
} // namespace

// One change of the rules, as the states before and after it: the lists, and for a step made
// with the settings also the fallback and the Links settings. It is recorded once the change has
// been made, so the first redo, which QUndoStack runs as it takes the step, does nothing.
class RulesStep : public QUndoCommand {
public:
    RulesStep(RuleHistory &history, const QString &text, RulesDocument before, RulesDocument after,
              bool withSettings, std::optional<std::pair<QUuid, int>> merge)
        : QUndoCommand(text), m_history(history), m_before(std::move(before)), m_after(std::move(after)),
          m_withSettings(withSettings), m_merge(std::move(merge))
    {
    }

    void undo() override { m_history.restore(m_before, m_withSettings); }
    void redo() override
    {
        if (m_done)
            m_history.restore(m_after, m_withSettings);
        m_done = true;
    }
    int id() const override { return m_merge ? kMoveMerge : -1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const RulesStep *>(other);
        if (!m_merge || next->m_merge != m_merge)
            return false;
        m_after = next->m_after;
        return true;
    }

private:
    RuleHistory &m_history;
    RulesDocument m_before;
    RulesDocument m_after;
    bool m_withSettings;
    // The key given to the change, and the run of merging it belongs to.
    std::optional<std::pair<QUuid, int>> m_merge;
    bool m_done = false;
};

RuleHistory &RuleHistory::of(RulesStore &store)
{
    if (auto *history = store.findChild<RuleHistory *>(QString(), Qt::FindDirectChildrenOnly))
        return *history;
    return *new RuleHistory(store);
}

RuleHistory::RuleHistory(RulesStore &store)
    : QObject(&store), m_store(store), m_stack(new QUndoStack(this)), m_known(store.rules())
{
    m_stack->setUndoLimit(kStepLimit);
    connect(&store, &RulesStore::rulesChanged, this, &RuleHistory::rulesChanged);
}

void RuleHistory::change(const QString &text, const std::function<void()> &apply, std::optional<QUuid> mergeKey)
{
    record(text, apply, mergeKey, false);
}

void RuleHistory::changeWithSettings(const QString &text, const std::function<void()> &apply)
{
    record(text, apply, std::nullopt, true);
}

void RuleHistory::record(const QString &text, const std::function<void()> &apply, std::optional<QUuid> mergeKey,
                         bool withSettings)
{
    // The settings as they are now: a step without them keeps the rules alone.
    RulesDocument before = withSettings ? RulesImport::documentOf(m_store) : RulesDocument();
    before.rules = m_known;
    ++m_depth;
    apply();
    --m_depth;
    if (m_depth > 0)
        return;
    m_known = m_store.rules();
    RulesDocument after = withSettings ? RulesImport::documentOf(m_store) : RulesDocument();
    after.rules = m_known;
    if (after == before)
        return;
    std::optional<std::pair<QUuid, int>> merge;
    if (mergeKey)
        merge = std::pair(*mergeKey, m_mergeSerial);
    else
        closeMerging();
    m_stack->push(new RulesStep(*this, text, std::move(before), std::move(after), withSettings, merge));
    Q_EMIT recorded(text);
}

void RuleHistory::closeMerging()
{
    ++m_mergeSerial;
}

void RuleHistory::restore(const RulesDocument &state, bool withSettings)
{
    closeMerging();
    m_restoring = true;
    if (withSettings)
        RulesImport::apply(m_store, state, RulesImport::Mode::replace);
    else
        m_store.setRules(state.rules);
    m_store.requestSave();
    m_restoring = false;
    m_known = state.rules;
}

void RuleHistory::rulesChanged()
{
    if (m_restoring || m_depth > 0)
        return;
    // A change made past the history (the settings file changed by another program): the steps
    // recorded so far no longer lead from one list to the next.
    if (m_store.rules() != m_known) {
        m_known = m_store.rules();
        m_stack->clear();
        closeMerging();
    }
}
