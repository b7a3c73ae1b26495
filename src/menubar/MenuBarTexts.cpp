#include "menubar/MenuBarTexts.h"

#include "routing/Rule.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("MenuBarView", text);
}
} // namespace

QString browserLine(const QString &browserName)
{
    return tr("→ %1").arg(browserName);
}

QString moreRulesLine(qsizetype ruleCount)
{
    if (ruleCount <= kPanelRuleRows)
        return {};
    return tr("+ %1 more in Settings").arg(ruleCount - kPanelRuleRows);
}

QString sourceLine(const QStringList &sourceAppIDs)
{
    if (sourceAppIDs.isEmpty())
        return tr("Source: unknown");
    return tr("Source: %1").arg(sourceAppIDs.join(QStringLiteral(", ")));
}

qsizetype activeCount(const QList<Rule> &rules)
{
    return std::count_if(rules.begin(), rules.end(), [](const Rule &r) { return r.isEnabled; });
}
