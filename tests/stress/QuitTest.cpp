// The service ending while links are on their way: every link it accepted is opened or named in
// its log, and links sent while it is still saving reach a new instance.
#include "ServiceProbe.h"
#include "support/DesktopSession.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDBusPendingCall>
#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

using namespace ServiceProbe;

const QString kFast = QStringLiteral("org.example.Fast");

// Gone, or a zombie nobody has reaped yet.
bool processGone(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) == "Z";
}

// A session whose fallback is a recording browser, its service running and a connection to it.
struct RunningService {
    DesktopSession session;
    QDBusConnection bus{QString()};
    qint64 pid = 0;

    explicit RunningService(const QList<Rule> &rules = {})
    {
        session.xdg().addBrowser(kFast, QStringLiteral("Fast"));
        session.writeSettings(rules, kFast);
        bus = QDBusConnection::connectToBus(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                            QStringLiteral("quit-test"));
        const QDBusMessage reply = bus.call(openCall({QStringLiteral("https://example.com/warm-up")}), QDBus::Block, 60000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        session.waitForBrowser(kFast, 1);
        pid = session.servicePid();
    }
    ~RunningService() { QDBusConnection::disconnectFromBus(QStringLiteral("quit-test")); }

    // The links that reached the browser, once no more arrive.
    QSet<QString> opened()
    {
        qsizetype count = -1;
        while (count != session.xdg().received(kFast).size()) {
            count = session.xdg().received(kFast).size();
            QThread::msleep(300);
        }
        const QStringList links = firstArguments(session.xdg().received(kFast));
        return QSet<QString>(links.begin(), links.end());
    }
};

} // namespace

TEST(Quit, EveryAcceptedLinkIsOpenedOrLoggedByNameWhenTheServiceEnds)
{
    // Links are accepted far faster than browsers start: when the service is told to end, most of
    // them are still waiting to be launched.
    struct Case {
        const char *what;
        int links;
        int perCall;
        std::function<void(RunningService &)> end;
    };
    const Case cases[] = {
        {"terminated, as at logout", 1000, 1000, [](RunningService &s) { ::kill(pid_t(s.pid), SIGTERM); }},
        // Several times, as a desktop that sends its processes SIGTERM and then the session does.
        {"a burst of termination signals", 1000, 50,
         [](RunningService &s) {
             for (int i = 0; i < 5; ++i)
                 ::kill(pid_t(s.pid), SIGTERM);
         }},
        {"the session bus goes away", 1000, 1000, [](RunningService &s) { s.session.stopBus(); }},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        RunningService service;
        ASSERT_NE(service.pid, 0);
        QStringList links;
        QList<QDBusPendingCall> calls;
        for (int i = 0; i < each.links; i += each.perCall) {
            QStringList batch;
            for (int j = i; j < i + each.perCall; ++j)
                batch << QStringLiteral("https://example.com/accepted/%1").arg(j);
            links << batch;
            calls << service.bus.asyncCall(openCall(batch), 60000);
        }
        // Accepted: every call has been answered.
        ASSERT_TRUE(waitUntil([&] { return std::all_of(calls.begin(), calls.end(), [](const QDBusPendingCall &c) { return c.isFinished(); }); },
                              60000));
        for (const QDBusPendingCall &c : calls)
            ASSERT_FALSE(c.isError()) << c.error().message().toStdString();
        each.end(service);

        // Ten seconds of launching at most, then the save.
        EXPECT_TRUE(waitUntil([&] { return processGone(service.pid); }, 20000));
        const QSet<QString> opened = service.opened();
        const QString log = service.session.busLog();
        int logged = 0;
        QStringList lost;
        for (const QString &link : links) {
            if (opened.contains(link))
                continue;
            if (log.contains(QStringLiteral("Failed to open %1 in ").arg(link)))
                ++logged;
            else
                lost << link;
        }
        std::cout << "[ figures  ] " << each.what << ": " << links.size() << " links accepted, "
                  << links.size() - logged - lost.size() << " opened, " << logged << " logged as not opened, "
                  << lost.size() << " lost" << std::endl;
        EXPECT_EQ(lost, QStringList()) << log.right(3000).toStdString();
    }
}

TEST(Quit, LinksSentWhileTheServiceSavesOnItsWayOutReachANewInstance)
{
    // Enough rules that the final save takes a while.
    QList<Rule> rules;
    for (int i = 0; i < 100000; ++i)
        rules << makeRule(Rule::MatchType::contains, QStringLiteral("/never/%1/").arg(i), QStringLiteral("org.example.None"));
    RunningService service(rules);
    ASSERT_NE(service.pid, 0);
    ASSERT_EQ(::kill(pid_t(service.pid), SIGTERM), 0);

    QStringList links;
    int whileSaving = 0;
    while (links.size() < 100) {
        const bool oldOneThere = !processGone(service.pid);
        const QString link = QStringLiteral("https://example.com/during-quit/%1").arg(links.size());
        links << link;
        const QDBusMessage reply = service.bus.call(openCall({link}), QDBus::Block, 60000);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << link.toStdString() << ": " << reply.errorMessage().toStdString();
        if (!oldOneThere)
            break;
        ++whileSaving;
        QThread::msleep(20);
    }
    // The old instance was still there for some of them, and a new one took the last.
    EXPECT_GE(whileSaving, 3);
    const qint64 newPid = service.session.servicePid();
    EXPECT_NE(newPid, 0);
    EXPECT_NE(newPid, service.pid);

    ASSERT_TRUE(waitUntil([&] { return service.session.xdg().received(kFast).size() >= links.size() + 1; }, 30000))
        << service.session.busLog().right(3000).toStdString();
    const QSet<QString> opened = service.opened();
    for (const QString &link : links)
        EXPECT_TRUE(opened.contains(link)) << link.toStdString();
}
