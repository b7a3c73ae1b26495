// How long a link takes from `gio open` to the browser: through the running Pathwick, with the
// browser as the direct default handler, and from a cold start. The work happens in other
// processes, so each iteration is timed by hand (UseManualTime) and the medians are counters.

#include "HandoffSession.h"
#include "PairedRounds.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

namespace {

constexpr int kHandoffRounds = 40;
constexpr int kColdStarts = 15;

enum Way { direct, throughPathwick, kWays };

// Links handed over by `time` (gio open, or xdg-open), with Pathwick running, in turns with the
// browser itself as the default handler.
PairedSamples pairedHandoffs(const char *kind, double (HandoffSession::*time)(const QString &))
{
    return measurePaired(kWays, 3, kHandoffRounds, [kind, time] {
        auto session = std::make_shared<HandoffSession>();
        auto link = std::make_shared<int>(0);
        return [session, link, kind, time](int way) {
            static const char *const names[kWays] = {"direct", "pathwick"};
            const QString url = QStringLiteral("https://example.com/handoff/%1%2?via=%3").arg(QLatin1String(kind)).arg(++*link).arg(names[way]);
            session->setDirectDefault(way == direct);
            // The first link starts Pathwick.
            const double seconds = (*session.*time)(url);
            // Lets the processes of this hand-off finish before the next one is timed.
            QThread::msleep(20);
            return seconds;
        };
    });
}

void reportHandoff(benchmark::State &state, const PairedSamples &samples, Way way)
{
    if (reportWay(state, samples, way) && way == throughPathwick)
        state.counters["x_direct"] = medianRatio(samples, throughPathwick, direct);
}

const PairedSamples &handoffSamples()
{
    static const PairedSamples samples = pairedHandoffs("", &HandoffSession::timeOpen);
    return samples;
}

// xdg-open on a desktop it does not know runs the default entry's command: the browser's, or
// the desktop entry's sender, which hands the link to the running Pathwick.
const PairedSamples &xdgOpenSamples()
{
    static const PairedSamples samples = pairedHandoffs("xdg/", &HandoffSession::timeXdgOpen);
    return samples;
}

// `gio open` with Pathwick as the default: the bus call, routing, and Pathwick's launch.
void BM_HandoffThroughPathwick(benchmark::State &state)
{
    reportHandoff(state, handoffSamples(), throughPathwick);
}

// `gio open` with the browser itself as the default.
void BM_HandoffDirect(benchmark::State &state)
{
    reportHandoff(state, handoffSamples(), direct);
}

void BM_XdgOpenThroughPathwick(benchmark::State &state)
{
    reportHandoff(state, xdgOpenSamples(), throughPathwick);
}

void BM_XdgOpenDirect(benchmark::State &state)
{
    reportHandoff(state, xdgOpenSamples(), direct);
}

enum ColdWay { coldThroughPathwick, coldDirect, kColdWays };

// Pathwick not running: `gio open` asks the bus, the bus starts Pathwick, the link arrives; and
// in the rounds between, `gio open` with the browser itself as the default, which has nothing
// to start but the browser either.
const PairedSamples &coldSamples()
{
    static const PairedSamples samples = measurePaired(kColdWays, 1, kColdStarts, [] {
        auto session = std::make_shared<HandoffSession>();
        auto link = std::make_shared<int>(0);
        return [session, link](int way) {
            if (way == coldThroughPathwick)
                session->stopService();
            session->setDirectDefault(way == coldDirect);
            const double seconds = session->timeOpen(QStringLiteral("https://example.com/handoff/cold/%1").arg(++*link));
            QThread::msleep(20);
            return seconds;
        };
    });
    return samples;
}

void BM_ColdStart(benchmark::State &state)
{
    if (reportWay(state, coldSamples(), coldThroughPathwick))
        state.counters["x_direct"] = medianRatio(coldSamples(), coldThroughPathwick, coldDirect);
}

void BM_ColdStartDirect(benchmark::State &state)
{
    reportWay(state, coldSamples(), coldDirect);
}

} // namespace

BENCHMARK(BM_HandoffThroughPathwick)->Iterations(kHandoffRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandoffDirect)->Iterations(kHandoffRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XdgOpenThroughPathwick)->Iterations(kHandoffRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XdgOpenDirect)->Iterations(kHandoffRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStart)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStartDirect)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
