#pragma once

#include <QString>

struct Rule;

// How a rule is named in the panel and in the rules list: its name, else its pattern, else
// "App Rule". Nothing is trimmed.
QString ruleTitle(const Rule &rule);

// The mark beside the browser of a rule that opens a private window.
QString privateWindowMark();
