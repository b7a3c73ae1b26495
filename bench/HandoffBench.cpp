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

const PairedSamples &handoffSamples()
{
    static const PairedSamples samples = measurePaired(kWays, 3, kHandoffRounds, [] {
        auto session = std::make_shared<HandoffSession>();
        auto link = std::make_shared<int>(0);
        return [session, link](int way) {
            static const char *const names[kWays] = {"direct", "pathwick"};
            const QString url = QStringLiteral("https://example.com/handoff/%1?via=%2").arg(++*link).arg(names[way]);
            session->setDirectDefault(way == direct);
            // The first link starts Pathwick.
            const double seconds = session->timeOpen(url);
            // Lets the processes of this hand-off finish before the next one is timed.
            QThread::msleep(20);
            return seconds;
        };
    });
    return samples;
}

// `gio open` with Pathwick as the default: the bus call, routing, and Pathwick's launch.
void BM_HandoffThroughPathwick(benchmark::State &state)
{
    if (reportWay(state, handoffSamples(), throughPathwick))
        state.counters["x_direct"] = medianRatio(handoffSamples(), throughPathwick, direct);
}

// `gio open` with the browser itself as the default.
void BM_HandoffDirect(benchmark::State &state)
{
    reportWay(state, handoffSamples(), direct);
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
BENCHMARK(BM_ColdStart)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdStartDirect)->Iterations(kColdStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
