#pragma once

// What the tests under a desktop's real compositor share: a desktop session whose bus services
// get the compositor's display and desktop name, stand-in applications' windows on it, and the
// browsers and rules of the source-application tests.
#include "support/DesktopCompositor.h"
#include "support/DesktopSession.h"
#include "support/Wait.h"

#include <QProcess>

#include <gtest/gtest.h>

class CompositorSessionTest : public ::testing::Test {
protected:
    DesktopSession session;

    const QString alpha = QStringLiteral("org.example.Alpha");
    const QString beta = QStringLiteral("org.example.Beta");
    const QString fallback = QStringLiteral("org.example.Fallback");

    // What a desktop's start-up hands the bus, once `compositor` runs.
    void joinSession(const DesktopCompositor &compositor)
    {
        m_compositor = &compositor;
        session.setActivationEnvironment(QStringLiteral("WAYLAND_DISPLAY"), compositor.waylandDisplay());
        session.setActivationEnvironment(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
        session.setActivationEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), compositor.desktopName());
    }

    // Starts a window of the compositor as its user and waits until it is on screen.
    void showWindow(QProcess &window, const QStringList &command)
    {
        window.setProcessEnvironment(m_compositor->clientEnvironment(session.environment()));
        window.start(command.first(), command.mid(1));
        ASSERT_TRUE(window.waitForReadyRead(10000)) << m_compositor->log().toStdString();
        EXPECT_EQ(window.readLine().trimmed(), "shown");
    }

    // Browsers Alpha for links from the chat program, Beta for the mail program's, and the
    // fallback; the chat program runs as an application whose window's app_id names nothing, the
    // mail program is known by its app_id alone.
    void writeSourceRules()
    {
        for (const QString &browser : {alpha, beta, fallback})
            session.xdg().addBrowser(browser, browser.section(u'.', -1));
        m_chat = session.xdg().addBrowser(QStringLiteral("org.example.Chat"), QStringLiteral("Chat"));
        session.xdg().addBrowser(QStringLiteral("org.example.Mail"), QStringLiteral("Mail"));
        session.writeSettings({makeRule(Rule::MatchType::contains, QString(), alpha, QStringLiteral("org.example.Chat")),
                               makeRule(Rule::MatchType::contains, QString(), beta, QStringLiteral("org.example.Mail"))},
                              fallback);
    }
    void showChat(QProcess &window)
    {
        showWindow(window, QStringList{QStringLiteral("sh")}
                               + asApplication(m_chat, m_compositor->asCompositorUser(
                                                           QStringLiteral(PATHWICK_WAYLAND_WINDOW),
                                                           {QStringLiteral("org.example.Unnamed"), QStringLiteral("Chat")})
                                                           .join(u' ')));
    }
    void showMail(QProcess &window)
    {
        showWindow(window, m_compositor->asCompositorUser(QStringLiteral(PATHWICK_WAYLAND_WINDOW),
                                                          {QStringLiteral("org.example.Mail"), QStringLiteral("Mail")}));
    }

    // A browser that is running already, with its window on screen (`window`), and a rule that
    // asks, for each link, whether it opens there (key 1) or in another browser.
    void askWithARunningBrowser(QProcess &window)
    {
        session.xdg().addBusBrowser(kRunning, QStringLiteral("Running"), QString());
        session.xdg().addBrowser(fallback, QStringLiteral("Fallback"));
        Rule ask = makeRule(Rule::MatchType::domain, QStringLiteral("example.com"), kRunning);
        ask.askAmong = QList<RuleTarget>{{kRunning, {}, false}, {fallback, {}, false}};
        session.writeSettings({ask}, fallback);
        showWindow(window, m_compositor->asCompositorUser(QStringLiteral(PATHWICK_WAYLAND_WINDOW),
                                                          {kRunning, QStringLiteral("Running"), QStringLiteral("serve")}));
    }
    // The link and the focus token that the running browser's window was handed.
    static QStringList opened(QProcess &window)
    {
        if (!window.canReadLine())
            window.waitForReadyRead(10000);
        return QString::fromUtf8(window.readLine()).trimmed().split(u' ');
    }
    const QString kRunning = QStringLiteral("org.example.Running");
    const QString kChooser = QStringLiteral("Open Link With");

    // Starts Pathwick as the first link of a session does, before any tray (at login, often): it
    // says that nothing shows its icon.
    void startBeforeAnyTray()
    {
    session.xdg().addBrowser(fallback, QStringLiteral("Fallback"));
    session.writeSettings({}, fallback);
    open(QStringLiteral("https://example.com/0"));
    ASSERT_EQ(session.waitForBrowser(fallback, 1).size(), 1) << session.busLog().toStdString();
    ASSERT_TRUE(waitUntil([&] { return session.busLog().contains(QLatin1String("Nothing shows Pathwick's icon")); }))
        << session.busLog().toStdString();
    }

    // Hands `link` on through the desktop portal's OpenURI, as a sandboxed application's links
    // come: the call names neither the application that asked nor a token.
    void openThroughPortal(const QString &link)
    {
        const DesktopSession::Result portal = session.run(
            QStringLiteral("gdbus"),
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
             QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("--object-path"),
             QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("--method"),
             QStringLiteral("org.freedesktop.portal.OpenURI.OpenURI"), QString(), link, QStringLiteral("{}")});
        ASSERT_EQ(portal.exitCode, 0) << portal.err.toStdString();
    }

    // Hands `link` to the default browser as a plain process does.
    void open(const QString &link)
    {
        ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), link}).exitCode, 0);
    }

    static void close(std::initializer_list<QProcess *> windows)
    {
        for (QProcess *window : windows) {
            window->closeWriteChannel();
            window->waitForFinished(5000);
        }
    }

private:
    const DesktopCompositor *m_compositor = nullptr;
    QString m_chat;
};
