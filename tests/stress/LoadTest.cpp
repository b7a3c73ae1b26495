#include "ServiceProbe.h"
#include "support/DesktopSession.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDBusPendingCall>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <iostream>
#include <thread>

#include <sys/resource.h>

namespace {

using namespace ServiceProbe;

const QString kFast = QStringLiteral("org.example.Fast");

// Runs `step` over and over on a thread of its own until stopped; what it wrote may be read
// after `stop()`.
class Repeating {
public:
    explicit Repeating(std::function<void()> step)
        : m_thread([this, step = std::move(step)] {
              while (!m_stop) {
                  step();
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
    }
    ~Repeating() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
};

// While it lives, the programs this process starts get at most `soft` open files, as under a
// systemd login (1024), whatever the machine running the tests allows.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t soft)
    {
        ::getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(soft, m_saved.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~OpenFileLimit() { ::setrlimit(RLIMIT_NOFILE, &m_saved); }

private:
    rlimit m_saved{};
};

// Round trips of one kind of call: how many, how many got no proper answer, the slowest.
struct RoundTrips {
    int calls = 0;
    int unanswered = 0;
    qint64 worstUs = 0;

    void measure(QDBusConnection &bus, const QDBusMessage &message, QDBusMessage::MessageType answer)
    {
        QElapsedTimer timer;
        timer.start();
        const QDBusMessage reply = bus.call(message, QDBus::Block, 30000);
        worstUs = std::max(worstUs, timer.nsecsElapsed() / 1000);
        ++calls;
        if (reply.type() != answer || reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
            ++unanswered;
    }
};

} // namespace

TEST(Load, ABurstFromFourConnectionsReachesTheBrowserOnceEachWhileTheServiceAnswers)
{
    constexpr int kConnections = 4;
#ifdef __SANITIZE_ADDRESS__
    // Under AddressSanitizer every step of the service costs several times as much, and the
    // main thread's round trip waits behind the whole burst: a quarter of it keeps that within
    // its 30 s on a two-core machine, and still fills the openers' queue many times over.
    constexpr int kCallsEach = 125;
#else
    constexpr int kCallsEach = 500;
#endif
    // A burst that runs an opener per link at once runs out of open files there and loses links.
    const OpenFileLimit desktopLimit(1024);
    DesktopSession session;
    session.xdg().addBrowser(kFast, QStringLiteral("Fast"));
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/elsewhere/"), QStringLiteral("org.example.None"))},
                          kFast);

    // Warmed up, so that what is measured is the burst and not the start.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/warm-up")}).exitCode, 0);
    ASSERT_EQ(session.waitForBrowser(kFast, 1).size(), 1);
    const qint64 pid = session.servicePid();
    ASSERT_NE(pid, 0);
    ASSERT_TRUE(waitUntil([&] { return childCount(pid) == 0; }, 10000));
    const qint64 residentBefore = residentKiB(pid);

    const QString address = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QList<QDBusConnection> senders;
    for (int c = 0; c < kConnections; ++c)
        senders << QDBusConnection::connectToBus(address, QStringLiteral("sender-%1").arg(c));

    // Ping is answered by the service's bus thread; an unknown action, refused with an error, by
    // its main thread, behind the links waiting there. Each from a connection of its own.
    QDBusConnection pingBus = QDBusConnection::connectToBus(address, QStringLiteral("pings"));
    QDBusConnection mainBus = QDBusConnection::connectToBus(address, QStringLiteral("main-thread"));
    const QDBusMessage unknownAction = call(QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"),
                                            {QStringLiteral("no-such-action"), QVariantList(), QVariantMap()});
    RoundTrips pings, mainCalls;
    int mostOpeners = 0;
    QElapsedTimer burst;
    burst.start();
    Repeating pinging([&] { pings.measure(pingBus, pingCall(), QDBusMessage::ReplyMessage); });
    Repeating asking([&] { mainCalls.measure(mainBus, unknownAction, QDBusMessage::ErrorMessage); });
    Repeating counting([&] { mostOpeners = std::max(mostOpeners, childCount(pid)); });

    QStringList expected{QStringLiteral("https://example.com/warm-up")};
    QList<QDBusPendingCall> calls;
    for (int i = 0; i < kCallsEach; ++i) {
        for (int c = 0; c < kConnections; ++c) {
            const QString link = QStringLiteral("https://example.com/burst/%1/%2").arg(c).arg(i);
            expected << link;
            calls << senders[c].asyncCall(openCall({link}), 60000);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); }); },
                          60000));
    const qint64 acceptedMs = burst.elapsed();
    for (const QDBusPendingCall &c : calls)
        ASSERT_FALSE(c.isError()) << c.error().message().toStdString();

    const bool allArrived = waitUntil([&] { return session.xdg().received(kFast).size() >= expected.size(); }, 120000);
    const qint64 deliveredMs = burst.elapsed();
    pinging.stop();
    asking.stop();
    counting.stop();
    QStringList received = firstArguments(session.waitForBrowser(kFast, int(expected.size()), 0));
    ASSERT_TRUE(allArrived) << received.size() << " of " << expected.size() << " links arrived\n"
                            << session.busLog().right(2000).toStdString();
    received.sort();
    expected.sort();
    EXPECT_EQ(received, expected);

    ASSERT_TRUE(waitUntil([&] { return childCount(pid) == 0; }, 10000));
    // Each link settled: the service is idle again, and what is measured is what it keeps.
    ASSERT_TRUE(waitUntil([&] { return session.busLog().count(QStringLiteral("[launcher]: Successfully opened ")) >= expected.size(); },
                          30000))
        << session.busLog().right(2000).toStdString();
    const qint64 residentAfter = residentKiB(pid);
    std::cout << "[ figures  ] " << expected.size() - 1 << " links: accepted in " << acceptedMs << " ms, delivered in "
              << deliveredMs << " ms; at most " << mostOpeners << " openers at once\n"
              << "[ figures  ] Ping: " << pings.calls << " answered, worst " << pings.worstUs / 1000.0
              << " ms; main-thread call: " << mainCalls.calls << " answered, worst " << mainCalls.worstUs / 1000.0 << " ms\n"
              << "[ figures  ] VmRSS " << residentBefore << " KiB before, " << residentAfter << " KiB after" << std::endl;
    RecordProperty("worstPingMicroseconds", int(pings.worstUs));
    RecordProperty("worstMainThreadCallMicroseconds", int(mainCalls.worstUs));
    RecordProperty("residentKiBBefore", int(residentBefore));
    RecordProperty("residentKiBAfter", int(residentAfter));

    EXPECT_GT(pings.calls, 0);
    EXPECT_EQ(pings.unanswered, 0);
    EXPECT_GT(mainCalls.calls, 0);
    EXPECT_EQ(mainCalls.unanswered, 0);
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory in quarantine: there the growth says nothing.
    EXPECT_LE(residentAfter - residentBefore, 10 * 1024);
#endif
    EXPECT_EQ(session.servicePid(), pid);
}

TEST(Load, BrowsersThatLeaveAProcessHoldingStandardErrorLoseNoLinkUnderALoginsFileLimit)
{
    constexpr int kLinks = 2000;
    // A launcher of a browser as many are: it starts the real process in the background, which
    // keeps the standard error it inherited, and ends. A launcher that reads that stream until
    // its last writer is gone holds one descriptor per link for as long as those processes run.
    const OpenFileLimit desktopLimit(1024);
    DesktopSession session;
    const QString forking = QStringLiteral("org.example.Forking");
    session.xdg().addBrowser(forking, QStringLiteral("Forking"), {}, QStringLiteral("sleep 4 &"));
    session.writeSettings({}, forking);
    const QString address = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QDBusConnection sender = QDBusConnection::connectToBus(address, QStringLiteral("forking-sender"));

    QStringList expected;
    QList<QDBusPendingCall> calls;
    for (int i = 0; i < kLinks; ++i) {
        expected << QStringLiteral("https://example.com/forking/%1").arg(i);
        calls << sender.asyncCall(openCall({expected.last()}), 60000);
    }
    ASSERT_TRUE(waitUntil([&] { return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); }); },
                          60000));
    for (const QDBusPendingCall &c : calls)
        ASSERT_FALSE(c.isError()) << c.error().message().toStdString();
    const bool allArrived = waitUntil([&] { return session.xdg().received(forking).size() >= kLinks; }, 120000);
    QStringList received = firstArguments(session.waitForBrowser(forking, kLinks, 0));
    ASSERT_TRUE(allArrived) << received.size() << " of " << kLinks << " links arrived\n"
                            << session.busLog().right(2000).toStdString();
    received.sort();
    expected.sort();
    EXPECT_EQ(received, expected);
    const auto launcherLines = [&] { return session.busLog().split(u'\n').filter(QStringLiteral("[launcher]: ")); };
    ASSERT_TRUE(waitUntil([&] { return launcherLines().size() >= kLinks; }, 30000));
    EXPECT_EQ(launcherLines().filter(QStringLiteral("[launcher]: Successfully opened ")).size(), kLinks)
        << launcherLines().filter(QStringLiteral("Failed")).mid(0, 5).join(u'\n').toStdString();
}

// Links that open nowhere (no rule catches them and no fallback is set) each leave a warning and
// a notification; nothing of them may stay behind in the service.
TEST(Load, AHundredThousandLinksThatOpenNowhereLeaveTheServiceNearItsIdleSize)
{
    constexpr int kLinks = 100000;
    constexpr int kPerCall = 100;
    DesktopSession session;
    session.xdg().addBrowser(kFast, QStringLiteral("Fast"));
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/elsewhere/"), kFast)}, QString());
    const QString address = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    QDBusConnection sender = QDBusConnection::connectToBus(address, QStringLiteral("nowhere-sender"));

    // Warmed up with as many links as one call takes, so that what is measured is what the rest
    // leave behind.
    const auto sendRound = [&](int first) {
        QStringList batch;
        for (int i = first; i < first + kPerCall; ++i)
            batch << QStringLiteral("https://example.com/nowhere/%1").arg(i);
        const QDBusMessage reply = sender.call(openCall(batch), QDBus::Block, 60000);
        return reply.type() == QDBusMessage::ReplyMessage;
    };
    for (int round = 0; round < 10; ++round)
        ASSERT_TRUE(sendRound(-kPerCall * (round + 1)));
    const qint64 pid = session.servicePid();
    ASSERT_NE(pid, 0);
    const auto droppedLines = [&] { return session.busLog().count(QStringLiteral("Opened nowhere: ")); };
    ASSERT_TRUE(waitUntil([&] { return droppedLines() >= 10 * kPerCall; }, 30000));
    const qint64 idle = residentKiB(pid);

    for (int first = 0; first < kLinks; first += kPerCall)
        ASSERT_TRUE(sendRound(first)) << first;
    ASSERT_TRUE(waitUntil([&] { return droppedLines() >= 10 * kPerCall + kLinks; }, 120000))
        << session.busLog().right(2000).toStdString();
    // The tray's warning sign and the notifications' own timers have run out by then.
    QThread::sleep(5);
    const qint64 after = residentKiB(pid);
    std::cout << "[ figures  ] " << kLinks << " links that open nowhere: VmRSS " << idle << " KiB idle, " << after
              << " KiB after" << std::endl;
    RecordProperty("residentKiBIdle", int(idle));
    RecordProperty("residentKiBAfter", int(after));
#ifndef __SANITIZE_ADDRESS__
    // AddressSanitizer keeps freed memory in quarantine: there the growth says nothing.
    EXPECT_LE(after - idle, 10 * 1024);
#endif
    EXPECT_EQ(session.servicePid(), pid);
}
