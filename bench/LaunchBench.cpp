// What one launch costs Pathwick now that it starts browsers itself, and how long a browser takes
// to start after the decision: the launcher in this process, GLib's own spawning, and a browser
// whose main() notes the moment it runs.

#include "platform/linux/DesktopEntryLaunch.h"
#include "platform/EventLoopScheduler.h"
#include "platform/linux/BrowserLauncher.h"
#include "support/FolderWorkspace.h"
#include "support/PrivateBus.h"

#include "HandoffSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <ctime>

#include <sys/resource.h>
#include <sys/wait.h>

namespace {

constexpr int kLaunches = 100;

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A session bus for this process, as a desktop session has: GLib announces each launch on it.
// Without one GLib would try to start a bus for every launch.
void ensureSessionBus()
{
    static QTemporaryDir folder;
    static PrivateBus bus(folder.path(), QProcessEnvironment::systemEnvironment());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
}

// A folder with the quick browser's desktop entry, and the folder its runs write to.
struct QuickEntry {
    QTemporaryDir dir;
    QString records = dir.filePath(QStringLiteral("records"));
    FolderWorkspace workspace{dir.path()};

    QuickEntry()
    {
        QDir().mkpath(records);
        QFile entry(dir.filePath(QStringLiteral("org.example.Quick.desktop")));
        entry.open(QIODevice::WriteOnly);
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Quick\nExec=%1 %2 %u\n")
                        .arg(QStringLiteral(PATHWICK_QUICK_BROWSER), records)
                        .toUtf8());
    }

    std::optional<qint64> startOf(const QString &link) { return takeNotedStart(records, link); }
};

// From the launcher's open(), which routing calls once it has decided, to the browser's main().
void BM_DecisionToProcessStart(benchmark::State &state)
{
    // A line per launch would only crowd the report.
    QLoggingCategory::setFilterRules(QStringLiteral("com.zorvet.Pathwick.*.debug=false"));
    ensureSessionBus();
    QuickEntry quick;
    EventLoopScheduler scheduler;
    BrowserLauncher launcher(quick.workspace, QDBusConnection::sessionBus(), scheduler);
    std::vector<double> samples;
    int link = 0;
    for (auto _ : state) {
        const QString url = QStringLiteral("https://example.com/start/%1").arg(++link);
        const qint64 decided = monotonicNs();
        launcher.open({url, QStringLiteral("org.example.Quick"), {}});
        std::optional<qint64> started;
        const QDeadlineTimer deadline(10000);
        while (!(started = quick.startOf(url)) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        if (!started)
            return state.SkipWithError("the quick browser did not start within 10 s");
        const double seconds = double(*started - decided) / 1e9;
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    state.counters["median_ms"] = median(samples) * 1e3;
}

// The launcher's own work for one link, as its thread does it: finding and reading the entry,
// GLib's expansion and the spawn; the process and processor time it takes.
void BM_LaunchCost(benchmark::State &state)
{
    ensureSessionBus();
    QuickEntry quick;
    const DesktopEntryLaunch::SessionBusHold sessionBus; // as the launcher's thread does
    std::vector<double> samples;
    int link = 0;
    const double cpuBefore = cpuSeconds();
    for (auto _ : state) {
        const qint64 begun = monotonicNs();
        const DesktopEntryLaunch::Outcome outcome = DesktopEntryLaunch::launch(
            quick.workspace, {QStringLiteral("https://example.com/cost/%1").arg(++link), QStringLiteral("org.example.Quick"), {}}, {}, -1);
        const double seconds = double(monotonicNs() - begun) / 1e9;
        if (outcome.kind != DesktopEntryLaunch::Outcome::Kind::spawned)
            return state.SkipWithError(("not spawned: " + outcome.reason).toUtf8().constData());
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
        ::waitpid(outcome.pid, nullptr, 0);
    }
    state.counters["median_ms"] = median(samples) * 1e3;
    state.counters["cpu_ms"] = (cpuSeconds() - cpuBefore) * 1e3 / double(samples.size());
}

} // namespace

BENCHMARK(BM_DecisionToProcessStart)->Iterations(kLaunches)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LaunchCost)->Iterations(kLaunches)->UseManualTime()->Unit(benchmark::kMillisecond);
