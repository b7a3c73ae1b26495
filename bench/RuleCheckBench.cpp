#include "routing/RuleCheck.h"

#include <benchmark/benchmark.h>

namespace {

// N rules as a long list grows by hand: every kind, texts of many lengths, two patterns most of
// the time, some limited to an application, and now and then one that an earlier rule catches.
QList<Rule> handMadeRules(int count)
{
    QList<Rule> rules;
    for (int i = 0; i < count; ++i) {
        const auto kind = Rule::allMatchTypes[i % 4];
        const auto wordOf = [](int n) -> QString { return QStringLiteral("team%1").arg(n) + QString(n % 23, u'x'); };
        const QString word = wordOf(i);
        QString pattern;
        switch (kind) {
        case Rule::MatchType::contains:
            pattern = QStringLiteral("%1.example/path, /wiki/%1").arg(word);
            break;
        case Rule::MatchType::domain:
            // Every third names a host under the site of the Domain rule before it.
            pattern = i % 3 || i < 4 ? QStringLiteral("%1.example.com, *.%1.example.org").arg(word)
                                     : QStringLiteral("www.%1.example.org").arg(wordOf(i - 4));
            break;
        case Rule::MatchType::prefix:
            pattern = QStringLiteral("https://%1.example/, http://%1.example/login").arg(word);
            break;
        case Rule::MatchType::regex:
            pattern = QStringLiteral("^https://%1\\.example\\.com/\\d{2,4}, [a-z]+-%2").arg(word).arg(i);
            break;
        }
        std::optional<QString> source;
        if (i % 5 == 0)
            source = QStringLiteral("org.example.App%1").arg(i % 3);
        rules.append({QUuid::createUuid(), QStringLiteral("rule %1").arg(i), pattern, kind,
                      QStringLiteral("org.example.Browser%1").arg(i % 7), true, source});
    }
    return rules;
}

void BM_RuleCheck(benchmark::State &state)
{
    const QList<Rule> rules = handMadeRules(int(state.range(0)));
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<RuleFinding> findings = checkRules(rules);
        found = findings.size();
        benchmark::DoNotOptimize(findings.data());
    }
    if (found == 0)
        state.SkipWithError("the list was meant to hold rules that can never decide");
    state.counters["findings"] = double(found);
}
BENCHMARK(BM_RuleCheck)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
