#pragma once

#include "routing/Rule.h"

#include <QList>
#include <QString>

// Something about one rule of the list that keeps it from ever deciding where a link goes.
struct RuleFinding {
    enum class Kind {
        // Earlier enabled rules catch every link this one would catch, and apply to every
        // source it applies to. Decided exactly for Contains, Domain, Starts With and empty
        // patterns.
        neverReached,
        // The same, for a rule with regular expressions: said only when certain (an earlier rule
        // catches every link, or has the same expression), never merely because it may be so.
        mayNeverBeReached,
        // The same match type, patterns, source, browser, profile and window as an earlier rule.
        duplicate,
        // A Regex rule none of whose patterns compiles: it matches no link.
        allPatternsInvalid,
    };
    Kind kind;
    qsizetype ruleIndex;
    // The earlier rules that catch its links, in list order (for the first three kinds).
    QList<qsizetype> byRules;

    // "never reached: rule 2 "Work" catches every link it would", in the words the rules list
    // and `pathwick --check` use.
    QString reason(const QList<Rule> &rules) const;

    friend bool operator==(const RuleFinding &, const RuleFinding &) = default;
};

// The findings for every enabled rule of `rules`, in list order, at most one per rule. Disabled
// rules are neither checked nor count as catching anything.
QList<RuleFinding> checkRules(const QList<Rule> &rules);

// How a rule is named in findings: "rule 3 "Docs"", or "rule 3" when it has no name.
QString ruleLabel(const QList<Rule> &rules, qsizetype index);
