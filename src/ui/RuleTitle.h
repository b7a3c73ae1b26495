#pragma once

#include "routing/Rule.h"

#include <QString>

#include <functional>

struct Rule;
struct RuleTarget;
template <typename T> class QList;

// How a rule is named in the panel and in the rules list: its name, else its pattern, else
// "App Rule". Nothing is trimmed.
QString ruleTitle(const Rule &rule);

// The kind of match as the user reads it ("Contains", "Starts With"): Rule::text's stored name,
// translated.
QString matchTypeName(Rule::MatchType type);

// The mark beside the browser of a rule that opens a private window.
QString privateWindowMark();

// Where a rule sends a link, as rows, the panel and the command line say it: the name of its
// browser (and profile), or "asks among Firefox · Work, Chromium" for a rule that asks, each
// private target marked. `name` names a browser's profile, as targetName does.
QString ruleTargetText(const Rule &rule, const TargetNamer &name);
// "asks among …" for these targets.
QString asksAmongText(const QList<RuleTarget> &targets, const TargetNamer &name);
// Whether the rule names a private window of its own, which is marked beside its target's
// name; a rule that asks marks each of its targets instead.
bool marksPrivateWindow(const Rule &rule);
