// Routing one long link past rules whose expressions backtrack without end on it: each must
// give up at the engine's time limit and count as not matching, and the rule after them still
// decides.

#include "routing/Launcher.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "support/LogCapture.h"

#include <benchmark/benchmark.h>

namespace {

// Each needs exponential (or, for the last, high polynomial) backtracking to fail on a run of
// 'a's that does not end the link.
const QStringList kHostilePatterns{QStringLiteral("(a+)+$"), QStringLiteral("(a|aa)+$"), QStringLiteral("(a|a?)+$"),
                                   QStringLiteral("(\\w*)*$"), QStringLiteral("(.*a){12}$")};
constexpr int kRunLength = 4000;

void BM_HostileRegex(benchmark::State &state)
{
    QList<Rule> rules;
    for (const QString &pattern : kHostilePatterns)
        rules.append({QUuid::createUuid(), pattern, pattern, Rule::MatchType::regex, QStringLiteral("org.example.Trap"), true, std::nullopt});
    rules.append({QUuid::createUuid(), QStringLiteral("after"), QStringLiteral("hostile.example"), Rule::MatchType::contains,
                  QStringLiteral("org.example.Target"), true, std::nullopt});
    RulesStore store;
    store.setRules(rules);
    InterceptDebugStore debug;
    NullLauncher launcher;
    RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
    const Link link = *Link::parse(QStringLiteral("https://hostile.example/?q=") + QString(kRunLength, u'a') + u'!');

    // The first routing says which patterns ran out of time (once each); later ones are quiet.
    qsizetype timedOut = 0;
    {
        const LogCapture log;
        engine.route(link, {});
        timedOut = log.messages(QStringLiteral("com.zorvet.Pathwick.routing")).filter(QStringLiteral("took too long")).size();
    }
    for (auto _ : state)
        engine.route(link, {});

    if (debug.lastEvent()->decision != QStringLiteral("Matched rule -> org.example.Target"))
        return state.SkipWithError("the rule after the hostile ones did not decide");
    if (timedOut != kHostilePatterns.size())
        return state.SkipWithError("not every hostile pattern reached the time limit");
    state.counters["rules"] = double(kHostilePatterns.size());
    state.counters["link_chars"] = double(link.text.size());
}

} // namespace

BENCHMARK(BM_HostileRegex)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
