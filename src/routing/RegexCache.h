#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <shared_mutex>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// Compiled expressions by exact pattern text. Compiled case-insensitively with no other option.
// A text that does not compile is never kept, so it is compiled again each time it is asked for.
class RegexCache {
public:
    RegexCache();
    ~RegexCache();

    std::shared_ptr<const icu::RegexPattern> cachedRegex(const QString &pattern);

    // How many compilations were attempted; lets tests see what was and was not cached.
    int compileCount() const { return m_compiles.load(); }

private:
    mutable std::shared_mutex m_lock;
    QHash<QString, std::shared_ptr<const icu::RegexPattern>> m_cache;
    std::atomic<int> m_compiles{0};
};
