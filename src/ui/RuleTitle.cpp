/*
 * Chooses the text a rule is shown under; the fixed texts are translated at each call, not stored.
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
    return QCoreApplication::translate("MenuBarView", "App Rule");
}

QString privateWindowMark()
{
    return QCoreApplication::translate("RuleTitle", "Private");
}
