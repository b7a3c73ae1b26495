#pragma once

#include <QString>
#include <QStringList>

class QTextStream;
class RuleSource;
class RulesEngine;
struct Link;

// The lines of `pathwick --explain`: each rewriting of the link, the decision text, then which
// rule and pattern decided.
QStringList explainRoute(RulesEngine &engine, const RuleSource &rules, const Link &link,
                         const QStringList &sourceAppIDs);

// `pathwick --explain URL [--source ID]...` over the user's stored rules: writes the lines to
// `out`, or a complaint to `err`, and returns the exit status. Opens nothing and changes nothing.
int explainStoredRules(const QString &url, const QStringList &sourceAppIDs, QTextStream &out,
                       QTextStream &err);
