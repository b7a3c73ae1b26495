#pragma once

#include <QHash>
#include <QString>

#include <memory>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

// Compiled expressions by exact pattern text. Compiled case-insensitively with no other option.
// A text that does not compile is never kept, so it is compiled again each time it is asked for.
// Only the main thread routes, so nothing here is guarded.
class RegexCache {
public:
    RegexCache();
    ~RegexCache();

    std::shared_ptr<const icu::RegexPattern> cachedRegex(const QString &pattern);

    // How many compilations were attempted; lets tests see what was and was not cached.
    int compileCount() const { return m_compiles; }

private:
    QHash<QString, std::shared_ptr<const icu::RegexPattern>> m_cache;
    int m_compiles = 0;
};
