#pragma once

#include <QString>

#include <optional>

struct Rule;

// The message for the first value of `pattern` (cut as the engine cuts it) that does not compile
// as a regular expression with no options, or nothing when every value compiles.
std::optional<QString> regexError(const QString &pattern);
// The same for a rule's pattern when the rule matches by regular expression; such a rule never
// matches while it has one.
std::optional<QString> ruleRegexError(const Rule &rule);

// A readable account of why ICU refused an expression. `status` is an ICU UErrorCode;
// `offset` is where in the expression ICU stopped, in characters, or negative when unknown.
QString regexErrorDescription(int status, int offset);
