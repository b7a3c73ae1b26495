// The memory of the idle service after a few links: without a display, with one (Pathwick then
// runs a QApplication and looks for a tray), and with a tray that embeds its icon.

#include "HandoffSession.h"
#include "platform/linux/JournalLog.h"
#include "support/Xvfb.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

enum class Desktop { headless, display, tray };

constexpr int kLinks = 5;
// Long enough for the start-up scans of browsers and applications to be over.
constexpr int kSettleMs = 2000;

void BM_IdleMemory(benchmark::State &state, Desktop desktop)
{
    try {
        XvfbServer xvfb;
        QProcess tray;
        HandoffSession session;
        if (desktop != Desktop::headless) {
            QString error;
            if (!xvfb.start(&error))
                return state.SkipWithError(error.toUtf8().constData());
            session.desktop().setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        }
        if (desktop == Desktop::tray) {
            if (QStandardPaths::findExecutable(QStringLiteral("trayer")).isEmpty())
                return state.SkipWithError("trayer is not installed");
            tray.setProcessEnvironment(session.desktop().environment());
            tray.start(QStringLiteral("trayer"), {QStringLiteral("--edge"), QStringLiteral("top")});
            if (!tray.waitForStarted())
                return state.SkipWithError("trayer did not start");
            QThread::msleep(500); // until it owns the tray selection
        }
        session.setDirectDefault(false);
        ProcessMemory memory;
        for (auto _ : state) {
            for (int i = 0; i < kLinks; ++i)
                session.timeOpen(QStringLiteral("https://example.com/handoff/memory/%1").arg(i));
            QThread::msleep(kSettleMs);
            const std::optional<ProcessMemory> measured = processMemory(session.desktop().servicePid());
            if (!measured)
                return state.SkipWithError("cannot read the memory of the service");
            memory = *measured;
        }
        // Without a journal the service logs to the bus's standard error: there it says whether
        // it found a tray, which tells that the figure is of the desktop meant.
        if (!JournalLog::journalAvailable() && desktop != Desktop::headless) {
            const bool noTray = session.desktop().busLog().contains(QStringLiteral("No system tray is available"));
            if (noTray != (desktop == Desktop::display))
                return state.SkipWithError(noTray ? "the tray did not take the icon" : "the service did not look for a tray");
        }
        state.counters["rss_MB"] = memory.rss;
        if (memory.pss)
            state.counters["pss_MB"] = *memory.pss;
        tray.terminate();
        tray.waitForFinished();
    } catch (const std::exception &error) {
        state.SkipWithError(error.what());
    }
}

} // namespace

// One iteration each: the time shown is that of the links and the pause, not a figure.
BENCHMARK_CAPTURE(BM_IdleMemory, headless, Desktop::headless)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleMemory, display, Desktop::display)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleMemory, tray, Desktop::tray)->Iterations(1)->Unit(benchmark::kMillisecond);
