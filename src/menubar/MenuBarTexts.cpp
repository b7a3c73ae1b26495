/*
 * Turns counts, a link's record and elapsed seconds into short translated lines for the panel. The
 * functions keep no state between calls, and some return an empty string when there is nothing to
 * say. The last-link line grows in steps, from host to outcome to source, and ends with the age
 * text.
 */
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
    // With neither character present the search stops at the end, so the view covers the whole
    // link. The view points into `link`, which must outlive it.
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
    // Exactly 8 rules give no line; 9 give "+ 1 more".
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
    // An arrival that differs only after "?" or "#" compares equal here, so a link that lost just
    // its parameters gives nothing.
    if (event.arrivedURL.isEmpty() || beforeQuery(event.arrivedURL) == beforeQuery(event.url))
        return {};
    return Texts::tr("Unwrapped from %1").arg(QUrl(event.arrivedURL).host());
}

qsizetype activeCount(const QList<Rule> &rules)
{
    return std::count_if(rules.begin(), rules.end(), [](const Rule &r) { return r.isEnabled; });
}

QString agoText(qint64 seconds)
{
    // Negative ages also land here. Later divisions round down: 3599 seconds give 59 min, 7199
    // give 1 h.
    if (seconds < 60)
        return Texts::tr("just now");
    if (seconds < 3600)
        return Texts::tr("%1 min ago").arg(seconds / 60);
    if (seconds < 86400)
        return Texts::tr("%1 h ago").arg(seconds / 3600);
    return Texts::tr("%1 days ago").arg(seconds / 86400);
}

QString lastLinkLine(const InterceptDebugEvent &event, const QString &browserName, const QString &sourceName,
                     qint64 secondsAgo)
{
    const QUrl url(event.url);
    // A link without a host, such as a mailto: one, is shown whole.
    QString line = url.host().isEmpty() ? event.url : url.host();
    // A browser name wins over `asked`. The two-argument arg() fills both places in one pass, so a
    // "%20" in the link is not taken for a place marker.
    if (!browserName.isEmpty())
        line = Texts::tr("%1 → %2").arg(line, browserName);
    else if (event.asked)
        line = Texts::tr("%1, asked which browser").arg(line);
    else
        line = Texts::tr("%1, not opened").arg(line);
    if (!sourceName.isEmpty())
        line = Texts::tr("%1, from %2").arg(line, sourceName);
    return Texts::tr("%1, %2").arg(line, agoText(secondsAgo));
}

QString statusDotText(qsizetype activeRules, qsizetype allRules)
{
    // Tested first because an empty list has no active rules either.
    if (allRules == 0)
        return Texts::tr("No rules yet: every link goes to the fallback browser");
    if (activeRules == 0)
        return Texts::tr("Every rule is switched off: every link goes to the fallback browser");
    return Texts::tr("%1 of %2 rules on").arg(activeRules).arg(allRules);
}
