// The service with a list far beyond what people keep, written into its settings file: how long
// a link waits when the bus has to start it, and what it holds once idle.

#include "HandoffSession.h"
#include "MixedRules.h"
#include "platform/EventLoopScheduler.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

constexpr int kStarts = 5;
// Long enough for the start-up scans of browsers and applications to be over.
constexpr int kSettleMs = 2000;

void BM_LargeList(benchmark::State &state)
{
    try {
        HandoffSession session;
        // Ahead of the rule that catches the links, so that every link is tried against them.
        session.writeRules(mixedRules(int(state.range(0))));
        session.setDirectDefault(false);
        std::vector<double> starts;
        int link = 0;
        for (auto _ : state) {
            // Each start is timed from `gio open`, which asks the bus for Pathwick, to the browser.
            session.stopService();
            const double seconds = session.timeOpen(QStringLiteral("https://example.com/handoff/large/%1").arg(++link));
            state.SetIterationTime(seconds);
            starts.push_back(seconds);
        }
        QThread::msleep(kSettleMs);
        for (int i = 0; i < 5; ++i)
            session.timeOpen(QStringLiteral("https://example.com/handoff/large/%1").arg(++link));
        QThread::msleep(kSettleMs);
        const std::optional<ProcessMemory> memory = processMemory(session.desktop().servicePid());
        if (!memory)
            return state.SkipWithError("cannot read the memory of the service");
        state.counters["start_ms"] = median(starts) * 1e3;
        state.counters["rss_MB"] = memory->rss;
        if (memory->pss)
            state.counters["pss_MB"] = *memory->pss;
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

// The part of that start in the store and the engine alone: the settings file read, the outside
// edits watched and the first link routed.
void BM_LargeListLoad(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Pathwick.conf"));
    {
        // Written under another name: the settings object of the store must read the file from
        // disk, not from what this process wrote.
        const QString draft = folder.filePath(QStringLiteral("draft.conf"));
        QSettings settings(draft, QSettings::IniFormat);
        settings.setValue(RulesStore::rulesKey, encodeRules(mixedRules(int(state.range(0)))).value());
        settings.setValue(RulesStore::fallbackKey, QStringLiteral("org.example.Fallback"));
        settings.sync();
        QFile::rename(draft, file);
    }
    EventLoopScheduler scheduler;
    InterceptDebugStore debug;
    NullLauncher launcher;
    const Link link = *Link::parse(QStringLiteral("https://example.com/handoff/large"));
    for (auto _ : state) {
        // Each round after the first finds the file in the settings objects' cache, as a reload
        // after an outside edit does not; the first is what a start costs.
        RulesStore store(std::make_unique<QSettings>(file, QSettings::IniFormat), scheduler);
        store.watchForOutsideEdits();
        RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
        engine.route(link, {});
        if (debug.lastEvent()->decision != QStringLiteral("Fallback -> org.example.Fallback"))
            return state.SkipWithError("the link did not go to the fallback");
    }
}

} // namespace

BENCHMARK(BM_LargeListLoad)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LargeList)->Arg(100000)->Iterations(kStarts)->UseManualTime()->Unit(benchmark::kMillisecond);
