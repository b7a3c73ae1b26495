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

// Opens nothing and records nothing. `name` names the targets a rule asks among (by default
// by their identifiers and profile keys).
Explanation explainLink(RulesEngine &engine, const RuleSource &rules, const Link &link, const QStringList &sourceAppIDs,
                        const TargetNamer &name = {});

// The lines alone.
inline QStringList explainRoute(RulesEngine &engine, const RuleSource &rules, const Link &link,
                                const QStringList &sourceAppIDs, const TargetNamer &name = {})
{
    return explainLink(engine, rules, link, sourceAppIDs, name).lines;
}
