#pragma once

#include "routing/RulesEngine.h"

#include <QStringList>

class RuleSource;
struct Link;

// What `pathwick --explain` and the settings window's "Test a Link" say of one link: each
// rewriting of it, the decision text, then which rule and pattern decided, with the browser's
// profile and window; and the decision itself.
struct Explanation {
    QStringList lines;
    RouteDecision decision;
};

// Opens nothing and records nothing.
Explanation explainLink(RulesEngine &engine, const RuleSource &rules, const Link &link, const QStringList &sourceAppIDs);

// The lines alone.
inline QStringList explainRoute(RulesEngine &engine, const RuleSource &rules, const Link &link,
                                const QStringList &sourceAppIDs)
{
    return explainLink(engine, rules, link, sourceAppIDs).lines;
}
