// Arbitrary pattern text against an arbitrary link, for every kind of match: splitting and
// matching never crash, never hang (expressions are time-limited), and give trimmed pieces (and,
// outside regular expressions, pieces without commas); and
// an expression matches exactly when ICU itself finds it in the link, so that the engine's
// shortcuts never turn a match away.
#include "routing/IcuText.h"
#include "routing/RulesEngine.h"

#include "FuzzApplication.h"

#include <unicode/regex.h>

#include <cstdlib>
#include <memory>

namespace {

// A plain ICU search with the engine's options and time limit; running out of time is no match.
bool icuFinds(const QString &pattern, const QString &text)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const std::unique_ptr<icu::RegexPattern> regex(
        icu::RegexPattern::compile(IcuText::alias(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    if (U_FAILURE(status))
        return false;
    const icu::UnicodeString subject = IcuText::alias(text);
    const std::unique_ptr<icu::RegexMatcher> matcher(regex->matcher(subject, status));
    if (U_FAILURE(status))
        return false;
    matcher->setTimeLimit(RulesEngine::kRegexTimeLimit, status);
    const bool found = matcher->find(status);
    return U_SUCCESS(status) && found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    RulesStore &store = fuzzEngine().store;
    RulesEngine &engine = fuzzEngine().engine;

    // The first byte picks the kind; up to the first NUL is the pattern, the rest the link.
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = rest.indexOf('\0');
    const QString pattern = QString::fromUtf8(cut < 0 ? rest : rest.left(cut));
    const QString text = cut < 0 ? QStringLiteral("https://example.com/") : QString::fromUtf8(rest.mid(cut + 1));

    for (const QString &piece : splitPatterns(pattern)) {
        if (piece.isEmpty() || piece.trimmed() != piece || piece.contains(u','))
            std::abort();
    }
    const Rule::MatchType kind = Rule::allMatchTypes[data[0] % 4];
    // A regular expression keeps the commas of its brackets; its pieces are trimmed all the same.
    const QStringList pieces = splitPatterns(pattern, kind);
    for (const QString &piece : pieces) {
        if (piece.isEmpty() || piece.trimmed() != piece)
            std::abort();
    }
    store.setRules({Rule{QUuid(), QString(), pattern, kind, QStringLiteral("hit"), true, std::nullopt}});
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    const Link link = Link::parse(text).value_or(Link{text, QUrl(text)});
    const RouteDecision decision = engine.decide(link, {});
    if (decision.targetBundleID != QLatin1String("hit") && decision.targetBundleID != QLatin1String("fallback"))
        std::abort();
    if (kind == Rule::MatchType::regex) {
        // A rule without pieces matches every link.
        bool expected = pieces.isEmpty();
        for (const QString &piece : pieces)
            expected = expected || icuFinds(piece, link.text);
        if ((decision.outcome == RouteDecision::Outcome::matchedRule) != expected)
            std::abort();
    }
    return 0;
}
