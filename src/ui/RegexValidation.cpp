/*
 * Checks patterns by compiling them with ICU and words the first failure for the user.
 * ruleRegexError lets only regex rules with a pattern through to regexError, which splits the
 * pattern and compiles each value in turn. A failure's status and offset go to
 * regexErrorDescription, which takes the sentence from reasonFor and adds the position. The
 * compiled expressions are dropped at once; only success or failure counts.
 */
#include "ui/RegexValidation.h"

#include "routing/IcuText.h"
#include "routing/Rule.h"

#include <QCoreApplication>

#include <unicode/regex.h>
#include <unicode/utypes.h>

#include <memory>

namespace {

// The texts of this file are translated as the regular-expression check's.
struct Texts {
    // Gives the struct a static tr() whose context is RegexValidation. Translations are found by
    // that context, so renaming it would leave these texts untranslated.
    Q_DECLARE_TR_FUNCTIONS(RegexValidation)
};

// ICU itself only names its error codes, so each gets a sentence of its own here.
QString reasonFor(UErrorCode status)
{
    switch (status) {
    case U_REGEX_RULE_SYNTAX:
        return Texts::tr("syntax error");
    case U_REGEX_BAD_ESCAPE_SEQUENCE:
        return Texts::tr("unrecognized backslash escape sequence");
    case U_REGEX_PROPERTY_SYNTAX:
        return Texts::tr("invalid Unicode property");
    case U_REGEX_UNIMPLEMENTED:
        return Texts::tr("unsupported regular expression feature");
    case U_REGEX_MISMATCHED_PAREN:
        return Texts::tr("unbalanced parentheses");
    case U_REGEX_NUMBER_TOO_BIG:
        return Texts::tr("number too large");
    case U_REGEX_BAD_INTERVAL:
        return Texts::tr("invalid {min,max} repetition");
    case U_REGEX_MAX_LT_MIN:
        return Texts::tr("in {min,max} the maximum is less than the minimum");
    case U_REGEX_INVALID_BACK_REF:
        return Texts::tr("back-reference to a group that does not exist");
    case U_REGEX_INVALID_FLAG:
        return Texts::tr("invalid match mode flag");
    case U_REGEX_LOOK_BEHIND_LIMIT:
        return Texts::tr("look-behind must have a bounded maximum length");
    case U_REGEX_SET_CONTAINS_STRING:
        return Texts::tr("a character set cannot contain strings");
    case U_REGEX_MISSING_CLOSE_BRACKET:
        return Texts::tr("missing closing bracket");
    case U_REGEX_INVALID_RANGE:
        return Texts::tr("character range is out of order");
    case U_REGEX_OCTAL_TOO_BIG:
        return Texts::tr("octal character constant above \\0377");
    case U_REGEX_STACK_OVERFLOW:
        return Texts::tr("backtracking stack overflow");
    case U_REGEX_TIME_OUT:
        return Texts::tr("matching took too long");
    case U_REGEX_STOPPED_BY_CALLER:
        return Texts::tr("matching was stopped");
    case U_REGEX_INVALID_STATE:
        return Texts::tr("matcher used in an invalid state");
    case U_REGEX_INTERNAL_ERROR:
        return Texts::tr("internal error of the regular expression engine");
    case U_REGEX_PATTERN_TOO_BIG:
        return Texts::tr("expression too large or too complex");
    case U_REGEX_INVALID_CAPTURE_GROUP_NAME:
        return Texts::tr("invalid capture group name");
    case U_MEMORY_ALLOCATION_ERROR:
        return Texts::tr("not enough memory");
    default:
        // Codes without a sentence of their own show ICU's symbolic name, so the message still
        // tells them apart.
        return Texts::tr("the expression could not be compiled (%1)")
            .arg(QString::fromLatin1(u_errorName(status)));
    }
}

} // namespace

// Takes the status as a plain int, which keeps ICU's headers out of this function's declaration.
QString regexErrorDescription(int status, int offset)
{
    const QString reason = reasonFor(UErrorCode(status));
    // An offset of -1 gives the reason alone, 0 is raised to "at character 1", and 7 stays "at
    // character 7".
    if (offset < 0)
        return reason;
    // ICU's offset is where it stopped reading, which reads naturally as a one-based position.
    return Texts::tr("%1 at character %2").arg(reason).arg(std::max(offset, 1));
}

// Stops at the first value that fails, so later ones are not compiled and one message comes back
// even if several are wrong.
std::optional<QString> regexError(const QString &pattern)
{
    for (const QString &value : splitRegexPatterns(pattern)) {
        // Must start as success for each value: ICU functions return without working when handed a
        // status that already holds a failure.
        UErrorCode status = U_ZERO_ERROR;
        UParseError parseError{};
        // Stays negative if ICU fails without setting a position. The zero from the initialisation
        // would be reported as character 1.
        parseError.offset = -1;
        // compile hands over ownership of the pattern, so the pointer frees it at the end of each
        // round.
        std::unique_ptr<icu::RegexPattern> compiled(
            icu::RegexPattern::compile(IcuText::alias(value), 0, parseError, status));
        if (U_FAILURE(status) || !compiled) {
            const QString description = regexErrorDescription(status, parseError.offset);
            // Both arguments go in with one call, so a "%2" inside the user's pattern is left
            // alone; chained arg() calls would put the description there.
            QString error = Texts::tr("Invalid regex '%1': %2").arg(value, description);
            // A comma outside {…}, […] and (…) cuts the text into patterns, and an expression cut
            // in two fails as two halves that are hard to recognise.
            if (pattern.contains(u','))
                error += QStringLiteral(". ") + Texts::tr("A comma outside {…}, […] and (…) separates patterns; write \\, for a comma elsewhere in an expression.");
            return error;
        }
    }
    return std::nullopt;
}

std::optional<QString> ruleRegexError(const Rule &rule)
{
    if (rule.matchType != Rule::MatchType::regex || rule.pattern.isEmpty())
        return std::nullopt;
    return regexError(rule.pattern);
}
