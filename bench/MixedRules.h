#pragma once

#include "routing/Rule.h"

#include <QList>

// `count` rules, a quarter of each kind, none of them matching a link to example.com or to
// target.example.org, each with a browser of its own among seven.
inline QList<Rule> mixedRules(int count)
{
    QList<Rule> rules;
    rules.reserve(count);
    for (int i = 0; i < count; ++i) {
        const auto kind = Rule::allMatchTypes[i % 4];
        QString pattern;
        switch (kind) {
        case Rule::MatchType::contains: pattern = QStringLiteral("needle-%1.example/path").arg(i); break;
        case Rule::MatchType::domain: pattern = QStringLiteral("host-%1.example.com").arg(i); break;
        case Rule::MatchType::prefix: pattern = QStringLiteral("https://prefix-%1.example/").arg(i); break;
        case Rule::MatchType::regex: pattern = QStringLiteral("^https://re-%1\\.example\\.com/\\d+").arg(i); break;
        }
        rules.append({QUuid::createUuid(), QStringLiteral("rule %1").arg(i), pattern, kind,
                      QStringLiteral("org.example.Browser%1").arg(i % 7), true, std::nullopt});
    }
    return rules;
}
