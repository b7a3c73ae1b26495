// The chooser under a real Wayland compositor (a headless sway of its own): it comes to the front
// only with a focus token the compositor made, and the browser it starts gets a token of its own
// that the compositor accepts. Windows of this program and of the stand-in browser are kept from
// taking the focus when they appear, and activation requests are told to focus, so the focus
// moves only on a good token.
#include "support/FreshProcess.h"
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "MenuBarFixture.h"
#include "platform/linux/WaylandDisplayServer.h"
#include "support/DesktopSession.h"
#include "support/HeadlessSway.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QSettings>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>

namespace {

HeadlessSway *gSway = nullptr;
QString gNoSway;
const QString kBrowserAppID = QStringLiteral("pathwick-test-browser");

// The stand-in browser: a window that asks to come to the front with $XDG_ACTIVATION_TOKEN.
int activatingWindow()
{
    QGuiApplication::setDesktopFileName(kBrowserAppID);
    QRasterWindow window;
    window.setTitle(QStringLiteral("browser"));
    window.resize(200, 100);
    window.show();
    std::unique_ptr<WaylandDisplayServer> display = WaylandDisplayServer::forQtConnection();
    if (!display)
        return 3;
    QTimer::singleShot(300, [&] { display->activate(window, qEnvironmentVariable("XDG_ACTIVATION_TOKEN")); });
    QTimer::singleShot(20000, [] { QCoreApplication::quit(); });
    return QCoreApplication::exec();
}

class ChooserOnWayland : public ::testing::Test {
protected:
    MenuBarFixture f;
    std::unique_ptr<WaylandDisplayServer> display;
    std::unique_ptr<ChooserQueue> queue;
    std::unique_ptr<ChooserWindow> window;

    void SetUp() override
    {
        if (!gSway)
            GTEST_SKIP() << "no Wayland compositor for this test: " << gNoSway.toStdString();
        display = WaylandDisplayServer::forQtConnection();
        ASSERT_TRUE(display) << "no xdg-activation on the compositor";
        for (const QString &command : {QStringLiteral("focus_on_window_activation focus"),
                                       QStringLiteral("no_focus [app_id=\"^pathwick-test\"]")})
            ASSERT_EQ(gSway->message({command}).exitCode, 0) << command.toStdString() << gSway->log().toStdString();
        queue = std::make_unique<ChooserQueue>(f.store, f.engine, f.debugStore, *display);
        window = std::make_unique<ChooserWindow>(*queue, f.detector, f.appDetector, f.workspace, *display);
        f.detector.setBrowsers({{"org.mozilla.firefox", "Firefox", {}}, {"org.chromium.Chromium", "Chromium", {}}});
        f.store.setFallbackAsk(true);
        f.engine.setChooser(queue.get());
    }

    bool focused(const QString &appID, const QString &title)
    {
        const std::optional<QJsonObject> view = gSway->window(appID, title);
        return view && view->value(QStringLiteral("focused")).toBool();
    }
};

} // namespace

TEST_F(ChooserOnWayland, ComesToTheFrontWithTheLinksTokenAndHandsTheBrowserOneTheCompositorAccepts)
{
    // Which window the compositor has in front is its own, for the whole session of this process.
    if (rerunInFreshProcess())
        return;
    // The program the link comes from, first on its workspace and so in front.
    QRasterWindow source;
    source.setTitle(QStringLiteral("mail"));
    source.resize(200, 100);
    source.show();
    ASSERT_TRUE(waitUntil([&] { return focused(QStringLiteral("pathwick-test-chooser"), QStringLiteral("mail")); }, 5000))
        << gSway->log().toStdString();

    // A token the compositor never made changes nothing.
    f.engine.route(linkTo("https://example.com/forged"), {}, QStringLiteral("forged-token"));
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(waitUntil([&] { return gSway->window(QStringLiteral("pathwick-test-chooser"), window->windowTitle()).has_value(); }, 5000))
        << gSway->log().toStdString();
    waitUntil([] { return false; }, 700);
    EXPECT_FALSE(focused(QStringLiteral("pathwick-test-chooser"), window->windowTitle()));
    queue->dismiss();
    ASSERT_TRUE(waitUntil([&] { return !gSway->window(QStringLiteral("pathwick-test-chooser"), window->windowTitle()); }, 5000));

    // The token the compositor made for the program the link came from.
    const QString linkToken = display->launchToken(source, 0);
    ASSERT_FALSE(linkToken.isEmpty());
    f.engine.route(linkTo("https://example.com/real"), {}, linkToken);
    EXPECT_TRUE(waitUntil([&] { return focused(QStringLiteral("pathwick-test-chooser"), window->windowTitle()); }, 5000))
        << gSway->log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return QGuiApplication::focusWindow() == window->windowHandle(); }, 5000));

    // Typed as a user would: the key's serial goes into the browser's token.
    const QProcessEnvironment env = gSway->clientEnvironment(QProcessEnvironment::systemEnvironment());
    QProcess typing;
    typing.setProcessEnvironment(env);
    // The pause lets this program bind the keyboard that wtype brings to a seat without one.
    typing.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("500"), QStringLiteral("-k"), QStringLiteral("2")});
    // Events keep being read meanwhile: the keyboard is gone again once wtype ends.
    ASSERT_TRUE(waitUntil([&] { return typing.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(typing.exitCode(), 0) << typing.readAllStandardError().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !f.launcher.launches.isEmpty(); }, 5000));
    const QString browserToken = f.launcher.launches.first().activationToken;
    ASSERT_FALSE(browserToken.isEmpty());

    QProcess browser;
    QProcessEnvironment browserEnv = env;
    browserEnv.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), browserToken);
    browserEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    browserEnv.insert(QStringLiteral("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION"), QStringLiteral("none"));
    browser.setProcessEnvironment(browserEnv);
    browser.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--activating-window")});
    EXPECT_TRUE(waitUntil([&] { return focused(kBrowserAppID, QStringLiteral("browser")); }, 10000))
        << "the compositor took the browser's token\n" << gSway->log().toStdString();
    browser.kill();
    browser.waitForFinished();
}

TEST_F(ChooserOnWayland, TheRunningPathwickAsksWithTheLinksTokenAndTheBrowserItStartsComesToTheFront)
{
    // Which window the compositor has in front is its own, for the whole session of this process.
    if (rerunInFreshProcess())
        return;
    const QString picked = QStringLiteral("org.example.Picked");
    const QString ownAppID = QStringLiteral("com.zorvet.Pathwick");
    ASSERT_EQ(gSway->message({QStringLiteral("no_focus [app_id=\"^com\\.zorvet\\.Pathwick$\"]")}).exitCode, 0);
    DesktopSession session;
    // The stand-in browser is this program, which comes to the front with the token it was given.
    session.xdg().addBrowser(picked, QStringLiteral("Picked"), {},
                             QStringLiteral("QT_QPA_PLATFORM=wayland QT_WAYLAND_CLIENT_BUFFER_INTEGRATION=none exec '%1' --activating-window")
                                 .arg(QCoreApplication::applicationFilePath()));
    session.xdg().updateDesktopDatabase();
    session.writeSettings({}, picked);
    {
        QSettings settings(session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("com.zorvet.Pathwick.fallbackAsk"), true);
    }
    session.setActivationEnvironment(QStringLiteral("WAYLAND_DISPLAY"), gSway->waylandDisplay());
    session.setActivationEnvironment(QStringLiteral("SWAYSOCK"), gSway->ipcSocket());
    session.setActivationEnvironment(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("sway"));

    QRasterWindow source;
    source.setTitle(QStringLiteral("mail"));
    source.resize(200, 100);
    source.show();
    ASSERT_TRUE(waitUntil([&] { return focused(QStringLiteral("pathwick-test-chooser"), QStringLiteral("mail")); }, 5000));
    const QString token = display->launchToken(source, 0);
    ASSERT_FALSE(token.isEmpty());

    const DesktopSession::Result open = session.run(
        QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), ownAppID,
                                  QStringLiteral("--object-path"), QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
                                  QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("['https://example.com/wayland']"),
                                  QStringLiteral("{'activation-token': <'%1'>}").arg(token)});
    ASSERT_EQ(open.exitCode, 0) << open.err.toStdString();
    ASSERT_TRUE(waitUntil([&] { return focused(ownAppID, QStringLiteral("Open Link With")); }, 10000))
        << "the chooser came to the front on the link's token\n" << session.busLog().toStdString() << gSway->log().toStdString();

    // Its keys follow --list-browsers: a button per line.
    const QStringList listed = session.run(session.pathwick(), {QStringLiteral("--list-browsers")}).out.split(u'\n', Qt::SkipEmptyParts);
    const auto at = std::find_if(listed.begin(), listed.end(), [&](const QString &line) { return line.startsWith(picked + u'\t'); });
    ASSERT_NE(at, listed.end()) << listed.join('\n').toStdString();
    QProcess typing;
    typing.setProcessEnvironment(gSway->clientEnvironment(QProcessEnvironment::systemEnvironment()));
    typing.start(QStringLiteral("wtype"), {QStringLiteral("-s"), QStringLiteral("500"), QStringLiteral("-k"),
                                           QString::number(at - listed.begin() + 1)});
    ASSERT_TRUE(waitUntil([&] { return typing.state() == QProcess::NotRunning; }, 10000));
    ASSERT_EQ(session.waitForBrowser(picked, 1).size(), 1) << session.busLog().toStdString();
    EXPECT_TRUE(waitUntil([&] { return focused(kBrowserAppID, QStringLiteral("browser")); }, 10000))
        << "the browser came to the front on the token Pathwick made for it\n" << session.busLog().toStdString();
    session.stopService();
}

int main(int argc, char **argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strcmp(argv[i], "--gtest_list_tests") == 0;
    if (argc > 1 && std::strcmp(argv[1], "--activating-window") == 0) {
        QGuiApplication app(argc, argv);
        return activatingWindow();
    }
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    HeadlessSway sway;
    bool cannotRun = false;
    if (sway.start(&gNoSway, &cannotRun)) {
        gSway = &sway;
    } else if (!cannotRun) {
        QTextStream(stderr) << gNoSway << '\n';
        return 1;
    }
    if (gSway) {
        const QProcessEnvironment env = sway.clientEnvironment(QProcessEnvironment::systemEnvironment());
        qputenv("WAYLAND_DISPLAY", env.value(QStringLiteral("WAYLAND_DISPLAY")).toLocal8Bit());
        qputenv("SWAYSOCK", env.value(QStringLiteral("SWAYSOCK")).toLocal8Bit());
        qunsetenv("DISPLAY");
        qputenv("QT_QPA_PLATFORM", "wayland");
        // Windows drawn in memory need no EGL, whose driver keeps memory to the end of the
        // process.
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    } else {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("pathwick-test-chooser"));
    return RUN_ALL_TESTS();
}
