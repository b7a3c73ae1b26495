#include "menubar/MenuBarTexts.h"

#include "routing/InterceptDebugStore.h"
#include "routing/Rule.h"
#include "ui/RuleTitle.h"

#include <QCoreApplication>
#include <QUrl>

#include <algorithm>

namespace {
// The texts of this file are translated as the panel's.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(MenuBarView)
};

// The link up to its query or fragment, which is all that removing tracking parameters leaves.
QStringView beforeQuery(const QString &link)
{
    const auto end = std::find_if(link.begin(), link.end(), [](QChar c) { return c == u'?' || c == u'#'; });
    return QStringView(link.begin(), end);
}
} // namespace

QString browserLine(const QString &browserName, bool privateWindow)
{
    const QString line = Texts::tr("→ %1").arg(browserName);
    return privateWindow ? line + QStringLiteral(" · ") + privateWindowMark() : line;
}

QString moreRulesLine(qsizetype ruleCount)
{
    if (ruleCount <= kPanelRuleRows)
        return {};
    return Texts::tr("+ %1 more in Settings").arg(ruleCount - kPanelRuleRows);
}

QString sourceLine(const QStringList &sourceAppIDs)
{
    if (sourceAppIDs.isEmpty())
        return Texts::tr("Source: unknown");
    return Texts::tr("Source: %1").arg(sourceAppIDs.join(QStringLiteral(", ")));
}

QString sourcesAvailableLine(const QString &windowSource)
{
    if (windowSource.isEmpty())
        return Texts::tr("Sources: sender only, no window in front is known");
    return Texts::tr("Sources: sender, last active and front window (%1)").arg(windowSource);
}

QString unwrappedLine(const InterceptDebugEvent &event)
{
    if (event.arrivedURL.isEmpty() || beforeQuery(event.arrivedURL) == beforeQuery(event.url))
        return {};
    return Texts::tr("Unwrapped from %1").arg(QUrl(event.arrivedURL).host());
}

qsizetype activeCount(const QList<Rule> &rules)
{
    return std::count_if(rules.begin(), rules.end(), [](const Rule &r) { return r.isEnabled; });
}
