/*
 * Describes in lines of text how a link would be routed, without opening it. The link goes through
 * the engine's rewriting and then its decision, and the lines follow that order: the rewriting
 * steps, the decision, the target or choices, and last the reason. The rule source must hold the
 * same list the engine decides by, since the decision names its rule by index. The decision is
 * returned beside the lines.
 */
#include "routing/Explanation.h"

#include "routing/DomainPattern.h"
#include "routing/RuleSource.h"

#include <QUrl>

#include <algorithm>

namespace {

QString stepLine(const RewriteStep &step)
{
    // There is no default case, so a compiler can warn when a new kind of step has no text here.
    switch (step.kind) {
    case RewriteStep::Kind::unwrapped:
        return QStringLiteral("Unwrapped from %1 (%2): %3").arg(step.host, step.wrapperName, step.to);
    case RewriteStep::Kind::trackingRemoved:
        return QStringLiteral("Removed tracking parameters %1: %2")
            .arg(step.removedParameters.join(QStringLiteral(", ")), step.to);
    }
    Q_UNREACHABLE();
    return {};
}

// For a Domain pattern, which of its forms the link's host met.
QString domainFormText(const QString &pattern, const QUrl &url)
{
    const DomainPattern parsed = DomainPattern::parse(pattern);
    DomainPattern::Match best = DomainPattern::Match::none;
    // The host can have a displayed and an ASCII form, and the pattern may meet just one of them.
    // The maximum keeps that match because `none` comes first in the enum.
    for (const QString &host : DomainPattern::hostForms(url))
        best = std::max(best, parsed.match(host));
    switch (best) {
    case DomainPattern::Match::sameHost:
        return parsed.withSubdomains ? QStringLiteral(" (the site itself; its subdomains match too)")
                                     : QStringLiteral(" (this host only)");
    case DomainPattern::Match::subdomain:
        return QStringLiteral(" (a subdomain of %1)").arg(pattern.sliced(2));
    case DomainPattern::Match::none: break;
    }
    return {};
}

// "Firefox · Work, Chromium · Private".
QString targetsText(const QList<RuleTarget> &targets, const TargetNamer &name)
{
    QStringList names;
    for (const RuleTarget &target : targets) {
        const QString each = name(target.browserBundleID, target.browserProfile);
        names << (target.privateWindow ? each + QStringLiteral(" · Private") : each);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace

Explanation explainLink(RulesEngine &engine, const RuleSource &rules, const Link &arrived,
                        const QStringList &sourceAppIDs, const TargetNamer &givenName)
{
    const TargetNamer name = givenName ? givenName : [](const QString &bundleID, const QString &profile) {
        return profile.isEmpty() ? bundleID : bundleID + QStringLiteral(" · ") + profile;
    };
    const LinkRewriter::Result rewritten = engine.rewrite(arrived);
    QStringList lines;
    for (const RewriteStep &step : rewritten.steps)
        lines << stepLine(step);
    // The rules are asked about the rewritten link. With the one that arrived, a wrapped link
    // would be explained by its wrapper's address.
    const RouteDecision decision = engine.decide(rewritten.link, sourceAppIDs);
    lines << decision.text();
    // Managed rules come first in the list, so with two of them the indexes 0 and 1 are managed.
    // The outcome is tested first because the index belongs to a matched rule.
    if (decision.outcome == RouteDecision::Outcome::matchedRule && decision.ruleIndex < rules.managedCount())
        lines << QStringLiteral("Managed rule");
    // When there are choices, no single profile or window is settled, so the lines on them are
    // left out. They are also left out where no browser was picked.
    if (!decision.choices.isEmpty()) {
        const RuleTarget &first = decision.choices.first();
        lines << QStringLiteral("Asks among %1; where nobody can be asked, %2 opens it.")
                     .arg(targetsText(decision.choices, name), name(first.browserBundleID, first.browserProfile));
    } else if (decision.outcome == RouteDecision::Outcome::matchedRule || decision.outcome == RouteDecision::Outcome::fallback) {
        lines << (decision.profile.isEmpty() ? QStringLiteral("Profile: the browser's default")
                                             : QStringLiteral("Profile: %1").arg(decision.profile));
        lines << (decision.privateWindow ? QStringLiteral("Private window: yes")
                                         : QStringLiteral("Private window: no"));
    }
    switch (decision.outcome) {
    case RouteDecision::Outcome::matchedRule: {
        const Rule &rule = rules.rules().at(decision.ruleIndex);
        // The index counts from 0 and the text from 1. The name and type go into one arg call, so
        // a "%4" inside a rule's name stays as it is and is not replaced by the type.
        lines << QStringLiteral("Rule %1 of %2: %3 (%4)")
                     .arg(decision.ruleIndex + 1)
                     .arg(rules.rules().size())
                     .arg(rule.name.isEmpty() ? QStringLiteral("unnamed") : u'"' + rule.name + u'"',
                          Rule::text(rule.matchType));
        // An empty pattern is handled before the rule's type, as it has no domain form to
        // describe. The form is worked out from the rewritten link, the one the decision was made
        // on.
        if (decision.matchedPattern.isEmpty())
            lines << QStringLiteral("Pattern: none, so every link matches");
        else if (rule.matchType == Rule::MatchType::domain)
            lines << QStringLiteral("Pattern: %1%2")
                         .arg(decision.matchedPattern, domainFormText(decision.matchedPattern, rewritten.link.url));
        else
            lines << QStringLiteral("Pattern: %1").arg(decision.matchedPattern);
        // A source application that is unset and one that is empty read the same: no line is
        // printed.
        if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty())
            lines << QStringLiteral("Source application: %1").arg(*rule.sourceAppBundleID);
        if (decision.openedRunning)
            lines << QStringLiteral("Of the targets it asks among %1, only %2 is running, so it opens without asking.")
                         .arg(targetsText(rule.askTargets(), name), name(decision.targetBundleID, decision.profile));
        // The lost case must come first: it names a missing browser too, and the branch after it
        // would then say that the fallback browser opens the link.
        if (decision.lost())
            lines << QStringLiteral("Its browser %1 is not installed, and no fallback browser can stand in; "
                                    "nothing would open it.").arg(decision.missingBrowserID);
        else if (!decision.missingBrowserID.isEmpty())
            lines << QStringLiteral("Its browser %1 is not installed; the fallback browser %2 opens it.")
                         .arg(decision.missingBrowserID, decision.targetBundleID);
        break;
    }
    case RouteDecision::Outcome::fallback:
        // Here the missing browser is the fallback itself, so its id is read from the decision's
        // target and not from missingBrowserID.
        if (decision.lost())
            lines << QStringLiteral("No rule matched, and the fallback browser %1 is not installed; nothing would open it.")
                         .arg(decision.targetBundleID);
        else
            lines << QStringLiteral("No rule matched; the fallback browser opens it.");
        break;
    case RouteDecision::Outcome::noFallback:
        lines << QStringLiteral("No rule matched and no fallback browser is set; nothing would open it.");
        break;
    case RouteDecision::Outcome::ask:
        lines << QStringLiteral("No rule matched; Pathwick asks which browser opens it.");
        break;
    case RouteDecision::Outcome::asked: // only for a link that arrives, never for a dry run
        break;
    }
    return {lines, decision};
}

