#include "MixedRules.h"
#include "routing/Launcher.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

#include <benchmark/benchmark.h>

namespace {

// N rules, a quarter of each kind, none matching but the last.
QList<Rule> routedRules(int count)
{
    QList<Rule> rules = mixedRules(count - 1);
    rules.append({QUuid::createUuid(), QStringLiteral("last"), QStringLiteral("target\\.example\\.org/docs/\\w+"),
                  Rule::MatchType::regex, QStringLiteral("org.example.Target"), true, std::nullopt});
    return rules;
}

void BM_Route(benchmark::State &state)
{
    RulesStore store;
    InterceptDebugStore debug;
    NullLauncher launcher;
    RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
    store.setRules(routedRules(int(state.range(0))));
    const Link link = *Link::parse(QStringLiteral("https://www.target.example.org/docs/Guide?lang=en&ref=mail"));
    engine.route(link, {QStringLiteral("org.example.Mail")}); // compile once, as the first link of a run does
    for (auto _ : state)
        engine.route(link, {QStringLiteral("org.example.Mail")});
    if (debug.lastEvent()->decision != QStringLiteral("Matched rule -> org.example.Target"))
        state.SkipWithError("the last rule did not match");
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_Route)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN)
    ->Repetitions(5)->ReportAggregatesOnly(true);
// Apart from the fit: a list far beyond what people keep, where what does not fit in the
// processor's caches shows.
BENCHMARK(BM_Route)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
