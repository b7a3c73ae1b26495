/*
 * Builds the whole Program on a platform made of test doubles and follows links from the intake to
 * the recorded launches. SavedSettings first points the configuration folder at a temporary one
 * and saves rules there, so the Program starts as if after an earlier run. TestPlatform hands
 * ownership of its doubles to the Program but keeps plain pointers to two of them for inspection.
 * One test checks which backends are requested and where links go; the other checks that a waiting
 * link is launched before the rest of the start.
 */
#include "app/Program.h"
#include "platform/Autostart.h"
#include "platform/DesktopAddOn.h"
#include "platform/DesktopIntegration.h"
#include "platform/DisplayServer.h"
#include "platform/Notifications.h"
#include "platform/PointerWatch.h"
#include "platform/TrayHosts.h"
#include "platform/Workspace.h"
#include "storage/RulesStore.h"
#include "storage/UserSettings.h"
#include "support/FakeRunningApplications.h"
#include "support/FakeScheduler.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QThreadPool>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Installed applications as a list; nothing on disk.
class ListedWorkspace : public Workspace {
public:
    std::optional<QString> applicationLocation(const QString &bundleID) const override
    {
        return installed.contains(bundleID) ? std::optional<QString>(QStringLiteral("/apps/") + bundleID) : std::nullopt;
    }
    // What the detectors' scans ask, from the thread pool.
    QStringList applicationsForURLScheme(const QString &) const override
    {
        // The method is const and may run on several pool threads at once while the test reads the
        // count, hence a mutable atomic.
        ++scans;
        return {};
    }
    QStringList applicationFolders() const override
    {
        ++scans;
        return {};
    }
    QSet<QString> installed;
    mutable std::atomic<int> scans = 0;
};

// Records each link, and quitting's wait.
class RecordingApplicationLauncher : public ApplicationLauncher {
public:
    void open(const LaunchRequest &request) override
    {
        // The request is stored before onOpen runs, so the callback already sees it in the list.
        launches.append(request);
        if (onOpen)
            onOpen();
    }
    std::function<void()> onOpen;
    void finish(std::chrono::milliseconds bound, std::function<void()> done) override
    {
        // Reports completion at once, so quitting is not held up by the test, and keeps the bound
        // to show how long the program was willing to wait.
        finishBounds.append(bound);
        done();
    }
    std::optional<QString> launchedFor(const ProcessAncestry &, const QString &) const override { return std::nullopt; }

    QList<LaunchRequest> launches;
    QList<std::chrono::milliseconds> finishBounds;
};

class SilentNotifications : public Notifications {
public:
    void notify(const QString &, const QString &, const QString &, std::function<void()>) override {}
};

// A platform of test doubles: no display, no GLib, no bus. Says which backends it handed out and
// which applications it was asked about.
class TestPlatform : public Platform {
public:
    void installLog() override { asked.append(QStringLiteral("log")); }
    Display chooseDisplay() override { return {}; }
    void quitOnTerminationSignals(std::function<void()>) override {}
    const Workspace &workspace() override { return apps; }
    std::optional<bool> isInstalled(const QString &bundleID) override
    {
        // Notes the question before answering from the same list the workspace uses, so a test can
        // tell that the program asked the platform about a browser.
        installedQuestions.append(bundleID);
        return apps.applicationLocation(bundleID).has_value();
    }
    std::unique_ptr<RunningApplications> runningApplications() override
    {
        asked.append(QStringLiteral("running"));
        auto made = std::make_unique<FakeRunningApplications>();
        // The table is copied when the backend is made, so senders must be filled in before the
        // Program is constructed.
        made->processes = senders;
        // The caller gets ownership; the plain pointer is kept for the test and dangles once the
        // Program has destroyed the object.
        running = made.get();
        return made;
    }
    std::unique_ptr<RunningApplications> processes() override { return std::make_unique<FakeRunningApplications>(); }
    QString windowSource() override { return {}; }
    std::unique_ptr<DisplayServer> displayServer() override
    {
        asked.append(QStringLiteral("display"));
        return std::make_unique<NullDisplayServer>();
    }
    std::unique_ptr<PointerWatch> pointerWatch() override
    {
        asked.append(QStringLiteral("pointer"));
        return nullptr;
    }
    std::unique_ptr<DesktopAddOn> desktopAddOn() override { return nullptr; }
    std::unique_ptr<TrayHosts> trayHosts() override
    {
        asked.append(QStringLiteral("tray"));
        return std::make_unique<EmbeddingTrayHosts>();
    }
    std::unique_ptr<DesktopIntegration> desktopIntegration() override
    {
        asked.append(QStringLiteral("desktop"));
        return std::make_unique<NullDesktopIntegration>();
    }
    std::unique_ptr<Autostart> autostart() override
    {
        asked.append(QStringLiteral("autostart"));
        return std::make_unique<NullAutostart>();
    }
    std::unique_ptr<Notifications> notifications() override
    {
        asked.append(QStringLiteral("notifications"));
        return std::make_unique<SilentNotifications>();
    }
    std::unique_ptr<ApplicationLauncher> launcher(Scheduler &) override
    {
        asked.append(QStringLiteral("launcher"));
        auto made = std::make_unique<RecordingApplicationLauncher>();
        launched = made.get();
        return made;
    }

    ListedWorkspace apps;
    // Maps a sender's process ID to the ID of its application.
    QHash<qint64, QString> senders;
    QStringList asked;
    QStringList installedQuestions;
    FakeRunningApplications *running = nullptr;
    RecordingApplicationLauncher *launched = nullptr;
};

// Leaving out the source gives a rule that applies whichever application sent the link.
Rule rule(const QString &pattern, const QString &browser, std::optional<QString> source = std::nullopt)
{
    Rule made;
    made.id = QUuid::createUuid();
    made.pattern = pattern;
    made.browserBundleID = browser;
    made.sourceAppBundleID = std::move(source);
    return made;
}

// A settings folder of its own for one test, with these rules and fallback saved as a previous
// run would have left them; the old folder is back afterwards.
class SavedSettings {
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    SavedSettings(const QList<Rule> &rules, const QString &fallback) : m_old(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path()));
        FakeScheduler scheduler;
        // The settings have to be opened after the variable is changed, or the rules would land in
        // the real configuration folder.
        RulesStore store(UserSettings::open(), scheduler);
        store.setRules(rules);
        store.setFallbackBrowserID(fallback);
        // This scheduler is local and is not advanced, so a delayed save would be lost with it.
        store.saveNow();
    }
    // The body runs before the members are destroyed, so the variable no longer names the
    // temporary folder when that is deleted.
    ~SavedSettings() { qputenv("XDG_CONFIG_HOME", m_old); }
    bool isValid() const { return m_home.isValid(); }

private:
    QTemporaryDir m_home;
    QByteArray m_old;
};

// The program's parts, made from the backends a platform hands out, carry a link from its
// arrival through the engine to the platform's launcher; nothing else of the OS is touched.
TEST(Program, RoutesLinksThroughThePartsItBuildsFromThePlatform)
{
    // The rule is tied to Thunderbird as the sender, so the same wiki link can be sent from two
    // processes with different results.
    Rule fromMail = rule(QStringLiteral("wiki.example.com"), QStringLiteral("chromium"), QStringLiteral("org.mozilla.Thunderbird"));
    fromMail.browserProfile = QStringLiteral("Profile 1");
    const SavedSettings settings({fromMail, rule(QStringLiteral("shop.example.net"), QStringLiteral("brave"))},
                                 QStringLiteral("firefox"));
    ASSERT_TRUE(settings.isValid());

    TestPlatform platform;
    // "brave" is left out although a rule names it, which sets up the third link's detour to the
    // fallback.
    platform.apps.installed = {QStringLiteral("firefox"), QStringLiteral("chromium")};
    platform.senders.insert(4242, QStringLiteral("org.mozilla.Thunderbird"));
    {
        // The second argument says there is no display, so the backends that depend on one must
        // not be requested.
        Program program(platform, false);
        EXPECT_FALSE(platform.asked.contains(QStringLiteral("display"))) << "no display server without a display";
        EXPECT_FALSE(platform.asked.contains(QStringLiteral("pointer")));
        EXPECT_FALSE(platform.asked.contains(QStringLiteral("tray")));
        for (const char *backend : {"running", "desktop", "autostart", "launcher", "notifications"})
            EXPECT_TRUE(platform.asked.contains(QString::fromUtf8(backend))) << backend;
        // Checked with ASSERT because the launcher pointer is dereferenced below.
        ASSERT_TRUE(platform.launched && platform.running);

        // Process 4242 is known as Thunderbird, so the rule opens chromium with "Profile 1".
        // Process 7 is not in the table, so the same link sent from it falls to firefox.
        program.intake().handleLinkRequest({QStringLiteral("https://wiki.example.com/start")}, 4242,
                                           QStringLiteral("token-1"));
        program.intake().handleLinkRequest({QStringLiteral("https://wiki.example.com/start")}, 7);
        // Its rule's browser is not installed, as the platform says: the fallback stands in.
        program.intake().handleLinkRequest({QStringLiteral("https://shop.example.net/cart")}, 7);

        const QList<LaunchRequest> &launches = platform.launched->launches;
        ASSERT_EQ(launches.size(), 3);
        EXPECT_EQ(launches[0].bundleID, "chromium") << "the sender's application decides";
        EXPECT_EQ(launches[0].profile, "Profile 1");
        EXPECT_EQ(launches[0].activationToken, "token-1");
        EXPECT_EQ(launches[1].bundleID, "firefox") << "from another sender, no rule applies";
        EXPECT_EQ(launches[2].bundleID, "firefox");
        EXPECT_EQ(launches[2].linkText, "https://shop.example.net/cart");
        EXPECT_TRUE(platform.installedQuestions.contains(QStringLiteral("brave")));

        // Quitting waits for the launcher through the launcher's own interface.
        program.quit();
        // Work that was queued runs when events are processed, so this comes before the check. The
        // list must then hold one bound, meaning finish was called exactly once.
        QCoreApplication::processEvents();
        EXPECT_EQ(platform.launched->finishBounds, QList<std::chrono::milliseconds>{Program::quitBound});
    }
}

// A link the bus held for the program while it started it is launched before the detectors'
// first scan and the rest of the start, which come after it.
TEST(Program, ALinkWaitingAtTheStartIsLaunchedBeforeTheRestOfTheStart)
{
    const SavedSettings settings({}, QStringLiteral("firefox"));
    ASSERT_TRUE(settings.isValid());
    TestPlatform platform;
    platform.apps.installed = {QStringLiteral("firefox")};
    {
        Program program(platform, false);
        ASSERT_TRUE(platform.launched);
        // Stays empty if no link is launched, so the comparison with false further down fails in
        // that case too.
        std::optional<bool> restStartedAtLaunch;
        // Takes its reading at the moment of launch; looking afterwards could not show which came
        // first.
        platform.launched->onOpen = [&] { restStartedAtLaunch = program.fullyStarted() || platform.apps.scans > 0; };
        // Delivered to the event queue as the name was taken, ahead of start().
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&] {
            // Queued and not called directly, so it waits in the event queue in front of whatever
            // start() posts there.
            program.intake().handleLinkRequest({QStringLiteral("https://example.org/waiting")}, 7);
        }, Qt::QueuedConnection);
        program.start();
        // start() has to return with part of its work still ahead; otherwise the waiting link
        // could not get in before it.
        EXPECT_FALSE(program.fullyStarted());
        // Both conditions are needed, because the scans run on pool threads and may begin later
        // than the start is marked complete.
        ASSERT_TRUE(waitUntil([&] { return program.fullyStarted() && platform.apps.scans > 0; }, 5000));
        ASSERT_EQ(platform.launched->launches.size(), 1);
        EXPECT_EQ(platform.launched->launches[0].linkText, "https://example.org/waiting");
        EXPECT_EQ(restStartedAtLaunch, false);
        program.stop();
    }
    // Scans still running on the pool use platform.apps, so they must end before the platform goes
    // out of scope.
    QThreadPool::globalInstance()->waitForDone();
}

} // namespace
