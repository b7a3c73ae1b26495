#include "routing/RegexCache.h"

#include <unicode/regex.h>

#include <mutex>

RegexCache::RegexCache() = default;
RegexCache::~RegexCache() = default;

std::shared_ptr<const icu::RegexPattern> RegexCache::cachedRegex(const QString &pattern)
{
    {
        std::shared_lock read(m_lock);
        const auto it = m_cache.constFind(pattern);
        if (it != m_cache.constEnd())
            return *it;
    }
    ++m_compiles;
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    const icu::UnicodeString source(reinterpret_cast<const UChar *>(pattern.utf16()),
                                    int32_t(pattern.size()));
    std::shared_ptr<const icu::RegexPattern> compiled(
        icu::RegexPattern::compile(source, UREGEX_CASE_INSENSITIVE, parseError, status));
    std::unique_lock write(m_lock);
    if (U_FAILURE(status) || !compiled) {
        m_cache.remove(pattern);
        return nullptr;
    }
    m_cache.insert(pattern, compiled);
    return compiled;
}
