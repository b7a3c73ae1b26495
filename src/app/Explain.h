#pragma once

#include <QString>
#include <QStringList>

class Platform;
class QTextStream;
class RuleSource;
class RulesEngine;
struct Link;

// The lines of `pathwick --explain`: each rewriting of the link, the decision text, then which
// rule and pattern decided.
QStringList explainRoute(RulesEngine &engine, const RuleSource &rules, const Link &link,
                         const QStringList &sourceAppIDs);

// The last line of `pathwick --explain`: where the service takes source applications from in
// this session, given what tells the window in front (`windowSource`, empty when nothing does).
QString sourcesLine(const QString &windowSource);

// `pathwick --explain URL [--source ID]...` over the user's stored rules, with `platform`'s
// installed applications and its session's sources: writes the lines to `out`, or a complaint to
// `err`, and returns the exit status. Opens nothing and changes nothing.
int explainStoredRules(const QString &url, const QStringList &sourceAppIDs, Platform &platform, QTextStream &out,
                       QTextStream &err);
