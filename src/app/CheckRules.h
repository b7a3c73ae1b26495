#pragma once

#include <QList>
#include <QStringList>

class QTextStream;
struct Rule;

// The lines of `pathwick --check` for `rules`: one per rule that can never decide, with the
// reason, or one line saying that none was found.
QStringList ruleCheckLines(const QList<Rule> &rules, bool *foundAny = nullptr);

// `pathwick --check` over the user's stored rules: writes the lines to `out` and returns the exit
// status, 1 when a rule can never decide. Changes nothing.
int checkStoredRules(QTextStream &out);
