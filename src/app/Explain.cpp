#include "app/Explain.h"

#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

QStringList explainRoute(RulesEngine &engine, const RulesStore &store, const Link &link,
                         const QStringList &sourceAppIDs)
{
    const RouteDecision decision = engine.decide(link, sourceAppIDs);
    QStringList lines{decision.text()};
    switch (decision.outcome) {
    case RouteDecision::Outcome::matchedRule: {
        const Rule &rule = store.rules().at(decision.ruleIndex);
        lines << QStringLiteral("Rule %1 of %2: %3 (%4)")
                     .arg(decision.ruleIndex + 1)
                     .arg(store.rules().size())
                     .arg(rule.name.isEmpty() ? QStringLiteral("unnamed") : u'"' + rule.name + u'"',
                          Rule::text(rule.matchType));
        if (decision.matchedPattern.isEmpty())
            lines << QStringLiteral("Pattern: none, so every link matches");
        else
            lines << QStringLiteral("Pattern: %1").arg(decision.matchedPattern);
        if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty())
            lines << QStringLiteral("Source application: %1").arg(*rule.sourceAppBundleID);
        break;
    }
    case RouteDecision::Outcome::fallback:
        lines << QStringLiteral("No rule matched; the fallback browser opens it.");
        break;
    case RouteDecision::Outcome::noFallback:
        lines << QStringLiteral("No rule matched and no fallback browser is set; nothing would open it.");
        break;
    }
    return lines;
}
