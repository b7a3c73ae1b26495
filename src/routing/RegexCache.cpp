/*
 * Serves a compiled pattern from the cache, or compiles it with ICU on a miss and stores it.
 */
#include "routing/RegexCache.h"

#include "routing/IcuText.h"

#include <unicode/regex.h>

RegexCache::RegexCache() = default;
RegexCache::~RegexCache() = default;

std::shared_ptr<const icu::RegexPattern> RegexCache::cachedRegex(const QString &pattern)
{
    const auto it = m_cache.constFind(pattern);
    if (it != m_cache.constEnd())
        return *it;
    ++m_compiles;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(IcuText::alias(pattern), UREGEX_CASE_INSENSITIVE, parseError, status));
    // The shared_ptr already owns the pattern here, so one that came with a failing status is
    // freed on return.
    if (U_FAILURE(status) || !compiled)
        return nullptr;
    m_cache.insert(pattern, compiled);
    return compiled;
}
