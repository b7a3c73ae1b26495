// What a new user meets first: a fresh install, links opened nowhere.

#include "support/DesktopSession.h"
#include "support/NotificationsStandIn.h"
#include "support/StatusNotifierWatcher.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// Counts the tray icon's changes as a tray host hears of them.
class IconChanges : public QObject {
    Q_OBJECT
public:
    // Qt hands D-Bus signals to the receiver's thread through its event loop, so this grows only
    // while events are processed.
    int count = 0;
public Q_SLOTS:
    // Connected by its name in SLOT(), so a rename still compiles and only fails when the
    // connection is made.
    void changed() { ++count; }
};

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");

// Writes no settings, since their absence is what makes a first start. A test that wants some
// writes them before the link that starts the service.
class NewUser : public ::testing::Test {
protected:
    DesktopSession session;

    void SetUp() override
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"), {QStringLiteral("MimeType=x-scheme-handler/https;")});
        // The database is built from the entries, so it has to come after both browsers are added.
        session.xdg().updateDesktopDatabase();
    }
    QString settingsPath() { return session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"); }
    void open(const QString &url)
    {
        const DesktopSession::Result result = session.run(QStringLiteral("gio"), {QStringLiteral("open"), url});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }
};

} // namespace

TEST_F(NewUser, AFirstStartSendsLinksToTheBrowserThatHadThemBefore)
{
    // Pathwick has just taken over http links; https still goes to Beta.
    QFile mimeapps(session.xdg().configHome() + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(mimeapps.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mimeapps.write("[Default Applications]\n"
                   "x-scheme-handler/http=com.zorvet.Pathwick.desktop\n"
                   "x-scheme-handler/https=org.example.Beta.desktop\n");
    // Closing writes out the buffered text, so the programs started below read the complete file.
    mimeapps.close();
    // A settings file already present would make this no first start.
    ASSERT_FALSE(QFile::exists(settingsPath()));

    open(QStringLiteral("http://example.com/first"));
    // The http default is Pathwick itself, so the browser to fall back on has to come from the
    // https line, which names Beta.
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"http://example.com/first"})
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QStringLiteral("First start: links that no rule catches open in org.example.Beta")))
        << session.busLog().toStdString();
    // The service is stopped before its file is read, so nothing is still writing to it.
    ASSERT_TRUE(session.stopService());
    EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value(QStringLiteral("com.zorvet.Pathwick.fallback")).toString(), kBeta);
    EXPECT_TRUE(session.xdg().received(kAlpha).isEmpty());
}

TEST_F(NewUser, ALinkOpenedNowhereIsLoggedAndNotified)
{
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("docs.example.com"), kAlpha)}, QString());
    // Has to be on the session's bus before the link is opened, or the notification would find
    // nobody to take it.
    NotificationsStandIn notifications(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));

    open(QStringLiteral("https://shop.example.org/cart?x=1"));
    ASSERT_TRUE(waitUntil([&] { return !notifications.calls().isEmpty(); }, 10000)) << session.busLog().toStdString();
    const NotificationsStandIn::Call call = notifications.calls()[0];
    EXPECT_EQ(call.summary, QStringLiteral("No browser for shop.example.org"));
    // The log line need not be there as soon as the notification is, so it is waited for.
    EXPECT_TRUE(waitUntil([&] { return session.busLog().contains(QStringLiteral("Opened nowhere: no rule matches https://shop.example.org/cart?x=1")); }))
        << session.busLog().toStdString();
    // Without a journal, and with standard error going to the bus, the log is also in a file of
    // its own, each line with its time.
    QFile logFile(session.xdg().root() + QStringLiteral("/.local/state/pathwick/pathwick.log"));
    ASSERT_TRUE(logFile.open(QIODevice::ReadOnly)) << logFile.fileName().toStdString();
    const QString logText = QString::fromUtf8(logFile.readAll());
    // MultilineOption lets ^ match at the start of each line, so the entry may stand anywhere in
    // the file. The time needs three digits of milliseconds and then Z or an offset such as
    // +02:00.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}(Z|[+-]\\d\\d:\\d\\d) "
                                                  "pathwick\\[lifecycle\\]: Opened nowhere: no rule matches https://shop\\.example\\.org/"),
                                   QRegularExpression::MultilineOption)
                    .match(logText)
                    .hasMatch())
        << logText.toStdString();

    // The stored empty choice is the user's: no first-start fallback.
    open(QStringLiteral("https://docs.example.com/"));
    session.waitForBrowser(kAlpha, 1);
    // Still the one from the first link: a link that a rule catches raises no notification.
    EXPECT_EQ(notifications.calls().size(), 1);
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}

TEST_F(NewUser, ALinkLostBecauseTheFallbackBrowserIsMissingIsNotifiedAndWarnedOfInTheTray)
{
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    const QString bus = session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    StatusNotifierWatcherThread tray(bus);
    ASSERT_TRUE(tray.startServing());
    NotificationsStandIn notifications(bus);
    // The display goes both to what the bus starts and to what the test runs itself. It has to be
    // set before the first link, as a running process keeps the environment it was started with.
    session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    session.setEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    // The fallback was a browser whose desktop entry has since gone.
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("docs.example.com"), kAlpha)},
                          QStringLiteral("org.example.Uninstalled"));

    // Started by a link that reaches its browser: the tray icon is there and stays as it is.
    open(QStringLiteral("https://docs.example.com/"));
    session.waitForBrowser(kAlpha, 1);
    ASSERT_TRUE(waitUntil([&] { return !tray.watcher()->items().isEmpty(); }, 10000)) << session.busLog().toStdString();
    // A named connection of the test's own, on which it listens as a tray host would. The empty
    // service name in connect() accepts the signal from any sender.
    QDBusConnection host = QDBusConnection::connectToBus(bus, QStringLiteral("trayHost"));
    IconChanges icons;
    ASSERT_TRUE(host.connect(QString(), QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                             QStringLiteral("NewIcon"), &icons, SLOT(changed())));
    // A round trip to the service, so that a change it had made by now would have reached us.
    session.run(session.pathwick(), {QStringLiteral("--list-browsers")});
    // Delivers signals that have arrived but are still queued. Without it they would be counted
    // after the baseline was taken and pass for the warning.
    QCoreApplication::processEvents();
    const int before = icons.count;

    open(QStringLiteral("https://shop.example.org/cart?x=1"));
    ASSERT_TRUE(waitUntil([&] { return !notifications.calls().isEmpty(); }, 10000)) << session.busLog().toStdString();
    const NotificationsStandIn::Call call = notifications.calls()[0];
    EXPECT_EQ(call.summary, QStringLiteral("No browser for shop.example.org"));
    EXPECT_EQ(call.body, QStringLiteral("The browser org.example.Uninstalled is not installed, and no fallback browser can open the link."));
    EXPECT_TRUE(call.actions.contains(QStringLiteral("Choose Browser…"))) << call.actions.join(u' ').toStdString();
    // The warning sign, and a few seconds later the usual icon again.
    EXPECT_TRUE(waitUntil([&] { return icons.count >= before + 2; }, 10000)) << icons.count - before;
    EXPECT_TRUE(waitUntil([&] {
        return session.busLog().contains(QStringLiteral("The fallback browser org.example.Uninstalled is not installed, and no rule matches https://shop.example.org/cart?x=1"));
    })) << session.busLog().toStdString();
    // Beta is installed and could have opened the link, but it must not step in for the missing
    // fallback.
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
    QDBusConnection::disconnectFromBus(QStringLiteral("trayHost"));
}

TEST_F(NewUser, UntidyLinksReachTheBrowserAsItWouldReceiveThemAndTheBadOnesAreNamed)
{
    // With no rules at all, each link goes to Beta, so one list holds all the results.
    session.writeSettings({}, kBeta);
    // One letter more than the 63 that DNS allows in a label; the link is still expected to arrive
    // unchanged.
    const QString longLabel(64, u'a');
    // Only what cannot stand in a URL is escaped, and escapes already there keep their spelling:
    // the lone % in "50%" becomes %25, "%7e%41" stays as it is, and "%20 x" becomes "%20%20x". The
    // exception is the host, where %2E is decoded to a dot. Blanks and line ends around the link
    // are dropped.
    const struct {
        QString arrived;
        QString received;
    } cases[] = {
        {"http://host.example/a b", "http://host.example/a%20b"},
        {"http://host.example/say \"hi\"", "http://host.example/say%20%22hi%22"},
        {"http://host.example/`|<>{}^", "http://host.example/%60%7C%3C%3E%7B%7D%5E"},
        {"https://shop.example/?discount=50%", "https://shop.example/?discount=50%25"},
        {" https://host.example/leading", "https://host.example/leading"},
        {"https://host.example/trailing\n", "https://host.example/trailing"},
        {"http://host%2Eexample/dot", "http://host.example/dot"},
        {"https://" + longLabel + ".example.com/", "https://" + longLabel + ".example.com/"},
        {"https://host.example/%7e%41?q=%20 x", "https://host.example/%7e%41?q=%20%20x"},
    };
    QStringList arrived, expected;
    for (const auto &c : cases) {
        arrived << c.arrived;
        expected << c.received;
    }
    // Called straight over D-Bus, so that the blanks, quotes and newline arrive exactly as
    // written, with no shell or command-line parser in between.
    QDBusConnection bus = QDBusConnection::connectToBus(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")),
                                                        QStringLiteral("untidy"));
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("/com/zorvet/Pathwick"),
                                                       QStringLiteral("org.freedesktop.Application"), QStringLiteral("Open"));
    // Two bad links travel in the same call as the good ones; they must neither turn the reply
    // into an error nor hold the others back.
    call << QStringList(arrived + QStringList{QStringLiteral("https://exa mple.com/"), QStringLiteral("no link")}) << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 30000);
    QDBusConnection::disconnectFromBus(QStringLiteral("untidy"));
    // A call that times out also comes back as an error message, so it fails here.
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    QStringList received = firstArguments(session.waitForBrowser(kBeta, int(expected.size())));
    // The order of arrival is not part of the check, so both lists are sorted.
    received.sort();
    expected.sort();
    EXPECT_EQ(received, expected) << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QStringLiteral("Not an absolute URL, not opened: https://exa mple.com/")));
    EXPECT_TRUE(session.busLog().contains(QStringLiteral("Not an absolute URL, not opened: no link")));

    // On the command line, one bad link in a batch stops none of the good ones, whether pathwick
    // or the desktop entry's sender takes them.
    int opened = int(expected.size());
    for (const LinkCommand command : {LinkCommand::pathwick, LinkCommand::sender}) {
        const QString good = QStringLiteral("https://host.example/from cli %1").arg(opened);
        const DesktopSession::Result batch =
            session.run(session.program(command), {QStringLiteral("https://exa mple.com/"), good});
        EXPECT_EQ(batch.exitCode, 1);
        EXPECT_EQ(batch.err.trimmed(), QStringLiteral("pathwick: Not an absolute URL: https://exa mple.com/")) << batch.err.toStdString();
        // replace() changes the string in place, so it works on a copy of the constant.
        EXPECT_TRUE(firstArguments(session.waitForBrowser(kBeta, ++opened)).contains(QString(good).replace(u' ', QStringLiteral("%20"))));
    }

    // And as a desktop's own opener hands it over.
    open(QStringLiteral("http://host.example/by gio"));
    EXPECT_TRUE(firstArguments(session.waitForBrowser(kBeta, opened + 1)).contains("http://host.example/by%20gio"));
}

TEST_F(NewUser, AHandEditOfTheSettingsFileReachesTheRunningServiceAndStays)
{
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha)}, kAlpha);
    open(QStringLiteral("https://example.com/docs/1"));
    ASSERT_EQ(session.waitForBrowser(kAlpha, 1).size(), 1);

    // As a dotfile tool would: the whole file anew, renamed over the old one.
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kBeta)}, kAlpha);
    // Until the service has noticed the new file it may still route by the old rule, so the second
    // link waits for this log line.
    ASSERT_TRUE(waitUntil([&] { return session.busLog().contains(QStringLiteral("which another program changed")); }))
        << session.busLog().toStdString();
    open(QStringLiteral("https://example.com/docs/2"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"https://example.com/docs/2"});

    // If the service wrote its earlier rules back while running or on its way out, the file read
    // below would name Alpha again.
    ASSERT_TRUE(session.stopService());
    // Data that cannot be decoded becomes an empty list, so the size check fails and saved[0] is
    // never reached.
    const QList<Rule> saved = decodeRules(QSettings(settingsPath(), QSettings::IniFormat)
                                              .value(QStringLiteral("com.zorvet.Pathwick.rules.v2")).toByteArray())
                                  .value_or(QList<Rule>());
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].browserBundleID, kBeta);
}

#include "NewUserTest.moc"
