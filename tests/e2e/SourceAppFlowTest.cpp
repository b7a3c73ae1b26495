/*
 * Sends links on behalf of different applications and checks which browser receives them. Each
 * test stores one rule bound to a sending application, with Alpha as its browser and Beta as the
 * fallback, so the browser that gets a link tells whether its source was recognised. The source is
 * shown in two ways: by the process that opens the link, and by the window that was last active on
 * a private X server. The second way needs the display set before the first link starts Pathwick.
 */
#include "support/DesktopSession.h"
#include "support/Xvfb.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");

class SourceAppFlow : public ::testing::Test {
protected:
    DesktopSession session;
    // What addBrowser returned for the two senders, passed to asApplication to run a command as
    // that application. Neither is meant to receive links.
    QString mail, chat;

    void SetUp() override
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
        mail = session.xdg().addBrowser(QStringLiteral("org.example.Mail"), QStringLiteral("Mail"));
        chat = session.xdg().addBrowser(QStringLiteral("org.example.Chat"), QStringLiteral("Chat"));
    }
};

} // namespace

TEST_F(SourceAppFlow, RuleForTheSendingApplicationCatchesOnlyItsLinks)
{
    // The rule's text is empty, so the sending application alone decides.
    session.writeSettings({makeRule(Rule::MatchType::contains, QString(), kAlpha, QStringLiteral("org.example.Mail"))}, kBeta);
    const DesktopSession::Result fromMail =
        session.run(QStringLiteral("sh"), asApplication(mail, QStringLiteral("gio open https://example.com/letter")));
    ASSERT_EQ(fromMail.exitCode, 0) << fromMail.err.toStdString();
    EXPECT_EQ(session.waitForBrowser(kAlpha, 1), QList<QStringList>{{"https://example.com/letter"}});

    // The same link, now sent by no application: only the source differs from the first time, and
    // the fallback must get it.
    const DesktopSession::Result fromElsewhere =
        session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/letter")});
    ASSERT_EQ(fromElsewhere.exitCode, 0);
    EXPECT_EQ(session.waitForBrowser(kBeta, 1), QList<QStringList>{{"https://example.com/letter"}});
    EXPECT_EQ(session.xdg().received(kAlpha).size(), 1);
}

TEST_F(SourceAppFlow, ActiveWindowMakesItsApplicationTheSource)
{
    XvfbServer xvfb;
    QString error;
    ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
    session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/talk"), kAlpha, QStringLiteral("org.example.Chat"))}, kBeta);

    // Pathwick starts with the display, then the chat window comes to the front.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/talk/0")}).exitCode, 0);
    // The link contains /talk but goes to the fallback, because the chat is not active yet. It
    // also makes sure that Pathwick is running before the window appears.
    ASSERT_EQ(session.waitForBrowser(kBeta, 1).size(), 1);
    QProcess window;
    window.setProcessEnvironment(session.environment());
    window.start(QStringLiteral("sh"), asApplication(chat, QStringLiteral(PATHWICK_WINDOW_FIXTURE " 1")));
    // The first line of output is the window's id; once it is there, the window can be made
    // active.
    ASSERT_TRUE(window.waitForReadyRead(10000));
    const QString windowID = QString::fromLatin1(window.readLine()).trimmed();
    const auto activate = [&](const QString &id) {
        const DesktopSession::Result set = session.run(QStringLiteral(PATHWICK_SET_ACTIVE_WINDOW), {id});
        ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
        QThread::msleep(300); // the property change reaches Pathwick's event loop
    };
    activate(windowID);

    // A link from a process of no application: the active window's application is the source.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/talk/1")}).exitCode, 0);
    EXPECT_EQ(session.waitForBrowser(kAlpha, 1), QList<QStringList>{{"https://example.com/talk/1"}})
        << session.busLog().toStdString();

    // With no window in front, the chat stays the last active application.
    activate(QStringLiteral("0"));
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/talk/2")}).exitCode, 0);
    // Alpha's record still holds the first chat link, so two entries mean that this one arrived as
    // well.
    EXPECT_EQ(session.waitForBrowser(kAlpha, 2).size(), 2);
    // The window's process is kept until here, so the chat still runs while it counts as the last
    // active application.
    window.closeWriteChannel();
    window.waitForFinished(5000);
}
