// What a new user meets first: a fresh install, links opened nowhere.

#include "support/DesktopSession.h"
#include "support/NotificationsStandIn.h"
#include "support/Wait.h"

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");

class NewUser : public ::testing::Test {
protected:
    DesktopSession session;

    void SetUp() override
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"), {QStringLiteral("MimeType=x-scheme-handler/https;")});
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
    mimeapps.close();
    ASSERT_FALSE(QFile::exists(settingsPath()));

    open(QStringLiteral("http://example.com/first"));
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"http://example.com/first"})
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(QStringLiteral("First start: links that no rule catches open in org.example.Beta")))
        << session.busLog().toStdString();
    ASSERT_TRUE(session.stopService());
    EXPECT_EQ(QSettings(settingsPath(), QSettings::IniFormat).value(QStringLiteral("com.zorvet.Pathwick.fallback")).toString(), kBeta);
    EXPECT_TRUE(session.xdg().received(kAlpha).isEmpty());
}

TEST_F(NewUser, ALinkOpenedNowhereIsLoggedAndNotified)
{
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("docs.example.com"), kAlpha)}, QString());
    NotificationsStandIn notifications(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")));

    open(QStringLiteral("https://shop.example.org/cart?x=1"));
    ASSERT_TRUE(waitUntil([&] { return !notifications.calls().isEmpty(); }, 10000)) << session.busLog().toStdString();
    const NotificationsStandIn::Call call = notifications.calls()[0];
    EXPECT_EQ(call.summary, QStringLiteral("No browser for shop.example.org"));
    EXPECT_TRUE(waitUntil([&] { return session.busLog().contains(QStringLiteral("Opened nowhere: no rule matches https://shop.example.org/cart?x=1")); }))
        << session.busLog().toStdString();
    // The stored empty choice is the user's: no first-start fallback.
    open(QStringLiteral("https://docs.example.com/"));
    session.waitForBrowser(kAlpha, 1);
    EXPECT_EQ(notifications.calls().size(), 1);
    EXPECT_TRUE(session.xdg().received(kBeta).isEmpty());
}
