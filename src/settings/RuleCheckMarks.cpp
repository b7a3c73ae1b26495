/*
 * Runs the rule check over the store's list and keeps its findings as texts by rule position. The
 * constructor fills m_marks silently; later a rulesChanged leads to update, which signals only
 * when the marks differ. A position is meaningful only for the list as last checked, so markAt
 * must not be asked about an older or newer order.
 */
#include "settings/RuleCheckMarks.h"

#include "routing/RuleCheck.h"
#include "storage/RulesStore.h"

namespace {

QString shortText(RuleFinding::Kind kind)
{
    switch (kind) {
    case RuleFinding::Kind::neverReached: return RuleCheckMarks::tr("never reached");
    case RuleFinding::Kind::mayNeverBeReached: return RuleCheckMarks::tr("may never be reached");
    case RuleFinding::Kind::duplicate: return RuleCheckMarks::tr("duplicate");
    case RuleFinding::Kind::allPatternsInvalid: return RuleCheckMarks::tr("never matches");
    }
    return {};
}

} // namespace

RuleCheckMarks::RuleCheckMarks(RulesStore &store, QObject *parent) : QObject(parent), m_store(store)
{
    connect(&store, &RulesStore::rulesChanged, this, &RuleCheckMarks::update);
    m_marks = marksFor(store.rules());
}

std::optional<RuleCheckMark> RuleCheckMarks::markAt(qsizetype index) const
{
    const auto found = m_marks.constFind(index);
    return found == m_marks.constEnd() ? std::nullopt : std::optional<RuleCheckMark>(*found);
}

QHash<qsizetype, RuleCheckMark> RuleCheckMarks::marksFor(const QList<Rule> &rules)
{
    QHash<qsizetype, RuleCheckMark> marks;
    for (const RuleFinding &finding : checkRules(rules)) {
        // The row marks an expression that does not compile already, with ICU's reason.
        if (finding.kind == RuleFinding::Kind::allPatternsInvalid)
            continue;
        QString reason = finding.reason(rules);
        // Needs a non-empty reason, as its first character is replaced.
        reason[0] = reason[0].toUpper();
        // insert replaces, so of two findings for one rule the later one is shown.
        marks.insert(finding.ruleIndex, {shortText(finding.kind), reason + u'.'});
    }
    return marks;
}

void RuleCheckMarks::update()
{
    QHash<qsizetype, RuleCheckMark> marks = marksFor(m_store.rules());
    if (marks == m_marks)
        return;
    m_marks = std::move(marks);
    Q_EMIT marksChanged();
}
