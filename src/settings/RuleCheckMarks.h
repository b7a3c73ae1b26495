#pragma once

#include "routing/Rule.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class RulesStore;

// What the rules list marks on a rule that can never decide: a few words on the row, and the
// whole reason, naming the rules that decide first, as its tooltip.
struct RuleCheckMark {
    QString shortText; // "never reached"
    QString reason;    // "Never reached: rule 1 "Work" catches every link it would."

    friend bool operator==(const RuleCheckMark &, const RuleCheckMark &) = default;
};

// The rule check of the store's list, run again at each change of the list (a few milliseconds
// for a thousand rules), by the rule's position.
class RuleCheckMarks : public QObject {
    Q_OBJECT
public:
    explicit RuleCheckMarks(RulesStore &store, QObject *parent = nullptr);

    // The mark of the rule at `index` of the store's list, if it has one.
    std::optional<RuleCheckMark> markAt(qsizetype index) const;

    // The marks of `rules`, as the check gives them, but for rules whose expressions all fail to
    // compile: their rows say so with the expression's error.
    static QHash<qsizetype, RuleCheckMark> marksFor(const QList<Rule> &rules);

Q_SIGNALS:
    void marksChanged();

private:
    void update();

    RulesStore &m_store;
    QHash<qsizetype, RuleCheckMark> m_marks;
};
