/*
 * Sends malformed calls to the service over a private session bus and checks that they do no
 * lasting harm. SetUp makes one fake browser the fallback, connects to the bus and sends a first
 * good link. After a bad call, sendGoodLink proves that the service still routes, and an unchanged
 * process ID proves that it did not die and get started again. The counter good ties this
 * together: it must equal the number of links that have reached the browser.
 */
#include "RawBusClient.h"
#include "ServiceProbe.h"
#include "support/DesktopSession.h"
#include "support/QtPrinters.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

namespace {

using namespace ServiceProbe;

const QString kBrowser = QStringLiteral("org.example.Browser");
const QString kApplication = QStringLiteral("org.freedesktop.Application");
const QString kPathwick = QStringLiteral("com.zorvet.Pathwick");

// Every link goes to one browser; each bad call is followed by a good link that must arrive.
class BadInput : public ::testing::Test {
protected:
    DesktopSession session;
    // A placeholder, as QDBusConnection has no default constructor. SetUp replaces it once the
    // session's bus address can be asked for.
    QDBusConnection bus{QStringLiteral("bad-input")};
    int good = 0;

    void SetUp() override
    {
        session.xdg().addBrowser(kBrowser, QStringLiteral("Browser"));
        session.writeSettings({}, kBrowser);
        bus = QDBusConnection::connectToBus(address(), QStringLiteral("bad-input"));
        ASSERT_TRUE(bus.isConnected());
        // Gets the service running, so that the process ID a test notes afterwards belongs to a
        // live one.
        sendGoodLink();
    }
    // Qt keeps connections by name. Without this the next test would be handed the old connection
    // instead of one to its own session's bus.
    void TearDown() override { QDBusConnection::disconnectFromBus(QStringLiteral("bad-input")); }

    QString address() const { return session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")); }

    // Sends the next good link and checks that it, and nothing else, has reached the browser.
    void sendGoodLink()
    {
        // The number makes the link unique, so an earlier arrival cannot pass for this one.
        const QString link = QStringLiteral("https://example.com/good/%1").arg(++good);
        const QDBusMessage reply = bus.call(openCall({link}));
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        const QList<QStringList> runs = session.waitForBrowser(kBrowser, good);
        // A launch caused by the bad call before would upset this count or the last run.
        ASSERT_EQ(runs.size(), good) << session.busLog().right(3000).toStdString();
        EXPECT_EQ(runs.last(), QStringList{link});
    }
};

} // namespace

TEST_F(BadInput, MalformedCallsAreRefusedOrIgnoredAndTheNextLinkIsRouted)
{
    // Ignored means a normal reply and no launch; refused means an error reply.
    enum Outcome { ignored, refused };
    struct Case {
        const char *what;
        QDBusMessage message;
        Outcome outcome;
        const char *error; // the error's name when refused
    };
    // 1,048,576 letters after the address, well above the 128 KiB that Linux usually allows for a
    // single argument.
    const QString huge = QStringLiteral("https://example.com/") + QString(1 << 20, u'a');
    // Arguments of the wrong D-Bus types match no method and give UnknownMethod. With the right
    // types but useless contents, Open replies normally, while OpenURLs and OpenFiles answer
    // InvalidArgs.
    const Case cases[] = {
        {"a number for the list", call(kApplication, "Open", {42, QVariantMap()}), refused,
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"bytes for the list", call(kApplication, "Open", {QByteArray("https://example.com/"), QVariantMap()}), refused,
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"no platform data", call(kApplication, "Open", {QStringList{"https://example.com/"}}), refused,
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"a list for an action name", call(kApplication, "ActivateAction", {QStringList(), QVariantList(), QVariantMap()}),
         refused, "org.freedesktop.DBus.Error.UnknownMethod"},
        {"a dictionary for the links of OpenURLs", call(kPathwick, "OpenURLs", {QVariantMap()}), refused,
         "org.freedesktop.DBus.Error.UnknownMethod"},
        {"an empty list", openCall({}), ignored, ""},
        {"texts that are not URLs", openCall({"not a url", "", "://", "example.com/no-scheme", "http://exa mple.com/"}),
         ignored, ""},
        {"OpenURLs with a text that is not a URL", call(kPathwick, "OpenURLs", {QStringList{"not a url"}}), refused,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"OpenFiles with a relative path", call(kPathwick, "OpenFiles", {QStringList{"notes/page.html"}}), refused,
         "org.freedesktop.DBus.Error.InvalidArgs"},
        {"a 1 MB link", openCall({huge}), ignored, ""},
    };
    const qint64 pid = session.servicePid();
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const QDBusMessage reply = bus.call(each.message);
        if (each.outcome == refused) {
            EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
            EXPECT_EQ(reply.errorName(), QString::fromLatin1(each.error)) << reply.errorMessage().toStdString();
        } else {
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        }
        sendGoodLink();
        EXPECT_EQ(session.servicePid(), pid);
    }
    // No browser can take a link that long as an argument: its launch fails, and says so once.
    const QStringList failures = session.busLog().split(u'\n').filter(QStringLiteral("[launcher]: Failed"));
    // The whole log is searched, so this also shows that no other case got as far as a failed
    // launch.
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures[0].contains(QStringLiteral("Failed to launch ")) && failures[0].contains(huge))
        << failures[0].left(300).toStdString();
}

TEST_F(BadInput, StringsThatAreNotUtf8NeverReachTheServiceAndTheBusDropsTheirSender)
{
    // The same hand-built call first with valid bytes: it is the bytes the bus refuses, not the call.
    const QByteArray valid = "https://example.com/raw/\xc3\xa4";
    // Qt builds D-Bus strings from QString and encodes them itself, so broken bytes need a client
    // that writes the message by hand.
    RawBusClient sane(address());
    ASSERT_TRUE(sane.connected());
    ASSERT_TRUE(sane.sendOpen({valid}));
    const QList<QStringList> runs = session.waitForBrowser(kBrowser, good + 1);
    ASSERT_EQ(runs.size(), good + 1);
    EXPECT_EQ(runs.last(), QStringList{QString::fromUtf8(valid)});
    EXPECT_FALSE(sane.closedByBus(200));
    // This link did not go through sendGoodLink, so it is counted here; otherwise the next call
    // would expect one run too few.
    ++good;

    const qint64 pid = session.servicePid();
    RawBusClient raw(address());
    ASSERT_TRUE(raw.connected());
    // The bytes ff and fe never occur in UTF-8. The second string is valid, and must not arrive
    // either: the message is dropped whole.
    ASSERT_TRUE(raw.sendOpen({"https://example.com/raw/\xff\xfe", "https://example.com/raw/ok"}));
    EXPECT_TRUE(raw.closedByBus(5000));
    // Its exact count would give away a link that had slipped through from the dropped message.
    sendGoodLink();
    EXPECT_EQ(session.servicePid(), pid);
}
