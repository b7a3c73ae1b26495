// From an Open call on the bus to the browser's main(), through the running Pathwick and through
// a router that does nothing but spawn (bench/MinimalRouter.cpp): what Pathwick's own work costs
// a link beyond the least any router must do. The browser notes the moment its main() runs
// (bench/QuickBrowser.cpp); the time runs from just before the call is sent.

#include "HandoffSession.h"
#include "PairedRounds.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kOpenRounds = 60;
const QString kMinimalRouter = QStringLiteral("org.example.MinimalRouter");

enum Way { throughPathwick, minimalRouter, kWays };

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

QDBusMessage openCall(const QString &service, const QString &path, const QString &url)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.Application"),
                                                       QStringLiteral("Open"));
    call << QStringList{url} << QVariantMap();
    return call;
}

// What one round needs: the session, the minimal router in it and a connection to its bus.
struct OpenSession {
    HandoffSession session;
    std::unique_ptr<QProcess> router;
    QDBusConnection bus{QString()};
    int link = 0;

    OpenSession()
    {
        session.setDirectDefault(false);
        router = session.desktop().start(QStringLiteral(PATHWICK_MINIMAL_ROUTER),
                                         {kMinimalRouter, QStringLiteral(PATHWICK_QUICK_BROWSER), session.notedRecords()});
        bus = QDBusConnection::connectToBus(
            session.desktop().environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("open-bench"));
        if (!bus.isConnected())
            throw std::runtime_error("cannot connect to the session's bus");
    }

    ~OpenSession()
    {
        QDBusConnection::disconnectFromBus(QStringLiteral("open-bench"));
        router->terminate();
        router->waitForFinished(5000);
    }

    double time(int way)
    {
        static const char *const names[kWays] = {"pathwick", "minimal"};
        const QString url = QStringLiteral("https://example.com/noted/%1?via=%2").arg(++link).arg(names[way]);
        const QDBusMessage call = way == throughPathwick
            ? openCall(QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("/com/zorvet/Pathwick"), url)
            : openCall(kMinimalRouter, QStringLiteral("/org/example/MinimalRouter"), url);
        const QString records = session.notedRecords();
        const qint64 sent = monotonicNs();
        QDBusPendingCall reply = bus.asyncCall(call, 30000);
        std::optional<qint64> started;
        const QDeadlineTimer deadline(30000);
        while (!(started = takeNotedStart(records, url)) && !deadline.hasExpired())
            QThread::usleep(200);
        reply.waitForFinished();
        if (!started)
            throw std::runtime_error(QStringLiteral("%1 did not reach the browser; the session's log:\n%2")
                                         .arg(url, session.desktop().busLog()).toStdString());
        if (reply.isError())
            throw std::runtime_error(reply.error().message().toStdString());
        // Lets the processes of this link finish before the next one is timed.
        QThread::msleep(20);
        QCoreApplication::processEvents();
        session.desktop().busLog();
        return double(*started - sent) / 1e9;
    }
};

const PairedSamples &openSamples()
{
    // The first call starts Pathwick; the warm-up rounds warm both ways up.
    static const PairedSamples samples = measurePaired(kWays, 5, kOpenRounds, [] {
        auto session = std::make_shared<OpenSession>();
        return [session](int way) { return session->time(way); };
    });
    return samples;
}

// Open on Pathwick's bus name: the call, the sender's lookup, routing and the launch.
void BM_OpenToBrowserMain(benchmark::State &state)
{
    if (reportWay(state, openSamples(), throughPathwick))
        state.counters["x_minimal"] = medianRatio(openSamples(), throughPathwick, minimalRouter);
}

// Open on the minimal router's name.
void BM_OpenToBrowserMainMinimal(benchmark::State &state)
{
    reportWay(state, openSamples(), minimalRouter);
}

} // namespace

BENCHMARK(BM_OpenToBrowserMain)->Iterations(kOpenRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenToBrowserMainMinimal)->Iterations(kOpenRounds)->UseManualTime()->Unit(benchmark::kMillisecond);
