#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct InterceptDebugEvent;
struct Rule;

// The panel lists at most this many rules; the rest are counted.
inline constexpr qsizetype kPanelRuleRows = 8;

// "→ " and the browser's display name, then " · Private" for a private window.
QString browserLine(const QString &browserName, bool privateWindow = false);
// "+ N more in Settings" for the rules beyond the ones listed, or nothing when all are listed.
QString moreRulesLine(qsizetype ruleCount);
// The recorded source identifiers joined by ", ", or "Source: unknown" when there are none.
QString sourceLine(const QStringList &sourceAppIDs);
// Where source applications can come from in this session: always the sender of a link, and the
// window in front when `windowSource` (what tells it) is not empty.
QString sourcesAvailableLine(const QString &windowSource);
// "Unwrapped from <host>" with the host of the link as it arrived, when a redirect wrapper gave
// way to the link it carried; nothing otherwise, also when only tracking parameters went.
QString unwrappedLine(const InterceptDebugEvent &event);
qsizetype activeCount(const QList<Rule> &rules);
// The last link in plain words: "github.com → Firefox · Work, from Thunderbird, 2 min ago".
// `browserName` names the browser and profile it opened in, `sourceName` the application it came
// from (either may be empty); `secondsAgo` is how long ago it came.
QString lastLinkLine(const InterceptDebugEvent &event, const QString &browserName, const QString &sourceName,
                     qint64 secondsAgo);
// How long ago, in the panel's words: "just now", "5 min ago", "3 h ago", "2 days ago".
QString agoText(qint64 seconds);
// The status dot's tooltip: how many rules are on.
QString statusDotText(qsizetype activeRules, qsizetype allRules);
