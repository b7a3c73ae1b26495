/*
 * Builds the texts that describe a rule. An empty askTargets() means the rule has a single
 * browser; ruleTargetText and marksPrivateWindow both decide by it, so a private mark stands
 * either within the list of targets or beside the one name.
 */
#include "ui/RuleTitle.h"

#include "routing/Rule.h"

#include <QCoreApplication>

QString ruleTitle(const Rule &rule)
{
    if (!rule.name.isEmpty())
        return rule.name;
    if (!rule.pattern.isEmpty())
        return rule.pattern;
    // The context is part of the key a translation is found by, so it must stay as it is.
    return QCoreApplication::translate("MenuBarView", "App Rule");
}

QString privateWindowMark()
{
    return QCoreApplication::translate("RuleTitle", "Private");
}

QString ruleTargetText(const Rule &rule, const TargetNamer &name)
{
    const QList<RuleTarget> targets = rule.askTargets();
    if (targets.isEmpty())
        return name(rule.browserBundleID, rule.browserProfile);
    return asksAmongText(targets, name);
}

QString asksAmongText(const QList<RuleTarget> &targets, const TargetNamer &name)
{
    QStringList names;
    for (const RuleTarget &target : targets) {
        const QString each = name(target.browserBundleID, target.browserProfile);
        // Two targets, the first private, give "asks among Firefox · Private, Chromium".
        names << (target.privateWindow ? each + QStringLiteral(" · ") + privateWindowMark() : each);
    }
    return QCoreApplication::translate("RuleTitle", "asks among %1").arg(names.join(QStringLiteral(", ")));
}

bool marksPrivateWindow(const Rule &rule)
{
    return rule.privateWindow && rule.askTargets().isEmpty();
}

QString matchTypeName(Rule::MatchType type)
{
    switch (type) {
    case Rule::MatchType::contains:
        return QCoreApplication::translate("RuleTitle", "Contains");
    case Rule::MatchType::domain:
        return QCoreApplication::translate("RuleTitle", "Domain");
    case Rule::MatchType::prefix:
        return QCoreApplication::translate("RuleTitle", "Starts With");
    case Rule::MatchType::regex:
        return QCoreApplication::translate("RuleTitle", "Regex");
    }
    // A new match type needs its own case above: reaching this point is undefined behaviour in
    // release builds.
    Q_UNREACHABLE();
    return {};
}
