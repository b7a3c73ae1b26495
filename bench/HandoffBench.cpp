// How long a link takes from `gio open` to the browser: through the running Pathwick, with the
// browser as the direct default handler, and from a cold start. The work happens in other
// processes, so each iteration is timed by hand (UseManualTime) and the medians are counters.

#include "HandoffSession.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kHandoffRounds = 40;
constexpr int kColdStarts = 10;

enum Way { direct, throughPathwick, kWays };

struct HandoffSamples {
    std::vector<double> byWay[kWays];
    std::string error;
};

// All ways in one session and interleaved, each round in another order, so that the load of the
// machine at any moment weighs on all of them alike.
HandoffSamples measureHandoffs()
{
    HandoffSamples samples;
    try {
        HandoffSession session;
        int link = 0;
        const auto time = [&](int way) {
            static const char *const names[kWays] = {"direct", "pathwick"};
            const QString url = QStringLiteral("https://example.com/handoff/%1?via=%2").arg(++link).arg(names[way]);
            session.setDirectDefault(way == direct);
            const double seconds = session.timeOpen(url);
            // Lets the processes of this hand-off finish before the next one is timed.
            QThread::msleep(20);
            return seconds;
        };
        // The first link starts Pathwick; the next ones warm every way up.
        for (int round = 0; round < 3; ++round) {
            for (int way = 0; way < kWays; ++way)
                time(way);
        }
        for (int round = 0; round < kHandoffRounds; ++round) {
            for (int step = 0; step < kWays; ++step) {
                const int way = (round + step) % kWays;
                samples.byWay[way].push_back(time(way));
            }
        }
    } catch (const std::exception &error) {
        samples.error = error.what();
    }
    return samples;
}

const HandoffSamples &handoffSamples()
{
    static const HandoffSamples samples = measureHandoffs();
    return samples;
}

// Reports the samples of one way as this benchmark's iterations.
bool reportSamples(benchmark::State &state, Way way)
{
    const HandoffSamples &samples = handoffSamples();
    if (!samples.error.empty()) {
        state.SkipWithError(samples.error.c_str());
        return false;
    }
    size_t next = 0;
    for (auto _ : state)
        state.SetIterationTime(samples.byWay[way].at(next++));
    state.counters["median_ms"] = median(samples.byWay[way]) * 1e3;
    return true;
}

// `gio open` with Pathwick as the default: the bus call, routing, and Pathwick's launch.
void BM_HandoffThroughPathwick(benchmark::State &state)
{
    if (!reportSamples(state, throughPathwick))
        return;
    const HandoffSamples &samples = handoffSamples();
    // The median of the rounds' own ratios: each round times both ways back to back.
    std::vector<double> ratios;
    for (size_t round = 0; round < samples.byWay[direct].size(); ++round)
        ratios.push_back(samples.byWay[throughPathwick][round] / samples.byWay[direct][round]);
    state.counters["x_direct"] = median(ratios);
}

// `gio open` with the browser itself as the default.
void BM_HandoffDirect(benchmark::State &state)
{
    reportSamples(state, direct);
}

// Pathwick not running: `gio open` asks the bus, the bus starts Pathwick, the link arrives.
void BM_ColdStart(benchmark::State &state)
{
    std::vector<double> samples;
    try {
        HandoffSession session;
        session.setDirectDefault(false);
        int link = 0;
        for (auto _ : state) {
            session.stopService();
            const double seconds = session.timeOpen(QStringLiteral("https://example.com/handoff/cold/%1").arg(++link));
            state.SetIterationTime(seconds);
            samples.push_back(seconds);
        }
    } catch (const std::exception &error) {
        return state.SkipWithError(error.what());
    }
    state.counters["median_ms"] = median(samples) * 1e3;
}

} // namespace

BENCHMARK(BM_HandoffThroughPathwick)->Iterations(kHandoffRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandoffDirect)->Iterations(kHandoffRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStart)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
