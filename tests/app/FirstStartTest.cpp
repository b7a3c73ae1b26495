/*
 * Covers two moments around the fallback browser: choosing one at the first start, and telling the
 * user when a link could be opened nowhere. The first group runs setFallbackOnFirstStart against a
 * made-up registry of applications and a settings file, then reads the file back to see what was
 * kept. The second group connects a DroppedLinkNotice to a real RulesEngine, routes links through
 * it, and inspects the recorded notifications, launches and log entries. The notice must exist
 * before a link is routed, since it reacts to what the engine does.
 */
#include "app/DroppedLinkNotice.h"
#include "app/FirstStart.h"
#include "platform/Notifications.h"
#include "platform/Workspace.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/RecordingLauncher.h"

#include <QSet>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A registry that knows which ids are installed, the desktop's default for https and its
// handlers.
class Registry : public Workspace {
public:
    // These three are set directly by the tests and are independent of each other, so a default or
    // a handler can be named that is not installed.
    QSet<QString> installed;
    std::optional<QString> defaultHandler;
    QStringList handlers;

    std::optional<QString> applicationLocation(const QString &id) const override
    {
        return installed.contains(id) ? std::optional<QString>(QStringLiteral("/apps/") + id) : std::nullopt;
    }
    QStringList applicationsForURLScheme(const QString &scheme) const override
    {
        // Answers for https alone; another scheme gets an empty list, so code that asked about the
        // wrong one would find no browser.
        return scheme == QLatin1String("https") ? handlers : QStringList();
    }
    std::optional<QString> defaultApplicationForURLScheme(const QString &scheme) const override
    {
        return scheme == QLatin1String("https") ? defaultHandler : std::nullopt;
    }
};

const QString kPathwick = QStringLiteral("com.zorvet.Pathwick");

// Settings go through a real INI file but saving is timed by the fake scheduler, so a delayed save
// happens when a test advances the clock or calls saveNow.
class FirstStart : public ::testing::Test {
protected:
    QTemporaryDir dir;
    FakeScheduler scheduler;
    Registry registry;

    QString file() const { return dir.path() + QStringLiteral("/Pathwick.conf"); }
    // Each call builds a new store over the same file, which is how a test plays a restart of the
    // program.
    std::unique_ptr<RulesStore> openStore()
    {
        return std::make_unique<RulesStore>(std::make_unique<QSettings>(file(), QSettings::IniFormat), scheduler);
    }
    // Reads the file past the store. A key that was never written gives an invalid QVariant, which
    // differs from a stored empty string.
    QVariant storedFallback() const { return QSettings(file(), QSettings::IniFormat).value(RulesStore::fallbackKey); }
};

} // namespace

TEST_F(FirstStart, TakesTheBrowserThatHadTheLinksBefore)
{
    struct Case {
        const char *what;
        std::optional<QString> defaultHandler;
        QStringList handlers;
        QStringList installed;
        QString expected;
    };
    // The order of preference runs through the rows: the desktop's default, then another installed
    // handler, then a known browser that is installed though no handler list names it. Pathwick
    // itself is passed over even where it is the default, since a fallback to itself would lead
    // nowhere.
    const Case cases[] = {
        {"the default", QStringLiteral("org.example.Old"), {"org.example.Other", "org.example.Old"},
         {"org.example.Old", "org.example.Other"}, "org.example.Old"},
        {"Pathwick itself is the default", kPathwick, {kPathwick, "org.example.Other"},
         {kPathwick, "org.example.Other"}, "org.example.Other"},
        {"the default is not installed", QStringLiteral("org.example.Gone"), {"org.example.Gone", "org.example.Other"},
         {"org.example.Other"}, "org.example.Other"},
        {"no other handler: a known browser", kPathwick, {kPathwick}, {kPathwick, "firefox-esr"}, "firefox-esr"},
        {"no browser at all", std::nullopt, {}, {}, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the choice stored by the previous row would still be there and the function
        // would leave it alone.
        QFile::remove(file());
        registry.defaultHandler = c.defaultHandler;
        registry.handlers = c.handlers;
        registry.installed = QSet<QString>(c.installed.begin(), c.installed.end());
        LogCapture log;
        auto store = openStore();
        EXPECT_EQ(setFallbackOnFirstStart(*store, registry), !c.expected.isEmpty());
        EXPECT_EQ(store->fallbackBrowserID(), c.expected);
        // One lifecycle message is expected in each row, also in the last, where no browser is
        // found.
        ASSERT_EQ(log.messages(QStringLiteral("com.zorvet.Pathwick.lifecycle")).size(), 1);
        if (!c.expected.isEmpty())
            EXPECT_TRUE(log.messages().last().contains(c.expected)) << log.messages().last().toStdString();
        scheduler.advanceBy(RulesStore::defaultSaveDelay);
        // When nothing is found the key must stay absent. An empty value would count as a stored
        // choice at the next start, as the following test shows.
        EXPECT_EQ(storedFallback(), c.expected.isEmpty() ? QVariant() : QVariant(c.expected));
    }
}

TEST_F(FirstStart, NeverOverridesAStoredChoiceEvenAnEmptyOne)
{
    registry.defaultHandler = QStringLiteral("org.example.Old");
    registry.installed = {QStringLiteral("org.example.Old")};
    {
        auto first = openStore();
        ASSERT_TRUE(setFallbackOnFirstStart(*first, registry));
        first->setFallbackBrowserID(QString()); // the user clears it
        // The scheduler is not advanced in this test, so the cleared value has to be written at
        // once for the second store to find it.
        first->saveNow();
    }
    auto second = openStore();
    // What counts is that a value is stored, not that it is non-empty. Without this distinction
    // the browser the user cleared would come back at each start.
    EXPECT_TRUE(second->fallbackBrowserIDStored());
    EXPECT_FALSE(setFallbackOnFirstStart(*second, registry));
    EXPECT_EQ(second->fallbackBrowserID(), QString());
}

namespace {

// Keeps the action callback along with the texts, so that a test can press the notification's
// button by calling it.
struct RecordingNotifications : Notifications {
    struct Shown {
        QString summary, body, actionLabel;
        std::function<void()> onAction;
    };
    QList<Shown> shown;
    void notify(const QString &summary, const QString &body, const QString &actionLabel,
                std::function<void()> onAction) override
    {
        shown.append({summary, body, actionLabel, std::move(onAction)});
    }
};

} // namespace

TEST(DroppedLink, EachLinkOpenedNowhereIsLoggedAndNotifiedWithAWayToChooseABrowser)
{
    RulesStore store;
    InterceptDebugStore debug;
    RecordingLauncher launcher;
    RulesEngine engine(store, debug, launcher, kPathwick);
    RecordingNotifications notifications;
    int settingsOpened = 0;
    DroppedLinkNotice notice(engine, notifications, [&] { ++settingsOpened; });
    LogCapture log;

    // There are no rules and no fallback, so both links are dropped. The first summary shows the
    // host in lower case; a file link has no host, so the second shows the whole link.
    engine.route(*Link::parse(QStringLiteral("https://Docs.Example.com/a?b=1")), {});
    engine.route(*Link::parse(QStringLiteral("file:///home/me/page.html")), {});
    ASSERT_EQ(notifications.shown.size(), 2);
    EXPECT_EQ(notifications.shown[0].summary, QStringLiteral("No browser for docs.example.com"));
    EXPECT_EQ(notifications.shown[1].summary, QStringLiteral("No browser for file:///home/me/page.html"));
    EXPECT_EQ(notifications.shown[0].actionLabel, QStringLiteral("Choose Browser…"));
    // Pressing the button must run the callback handed to the notice, here the counter that stands
    // for opening the settings.
    notifications.shown[0].onAction();
    EXPECT_EQ(settingsOpened, 1);
    const QList<LogCapture::Entry> warnings = log.entries(QStringLiteral("com.zorvet.Pathwick.lifecycle"));
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_EQ(warnings[0].type, QtWarningMsg);
    EXPECT_TRUE(warnings[0].message.contains(QStringLiteral("https://docs.example.com/a?b=1"))) << warnings[0].message.toStdString();

    // A link that reaches a browser says nothing.
    store.setFallbackBrowserID(QStringLiteral("org.example.Browser"));
    engine.route(*Link::parse(QStringLiteral("https://example.com/")), {});
    EXPECT_EQ(notifications.shown.size(), 2);
}

TEST(DroppedLink, ALinkWhoseBrowserIsMissingWithNoFallbackToStandInIsNotifiedTheSameWay)
{
    RulesStore store;
    InterceptDebugStore debug;
    RecordingLauncher launcher;
    RulesEngine engine(store, debug, launcher, kPathwick);
    engine.setInstalledCheck([](const QString &id) { return id == QStringLiteral("org.example.Here"); });
    RecordingNotifications notifications;
    int settingsOpened = 0;
    DroppedLinkNotice notice(engine, notifications, [&] { ++settingsOpened; });
    store.setRules({Rule{QUuid::createUuid(), QString(), QStringLiteral("video"), Rule::MatchType::contains,
                         QStringLiteral("org.example.RuleGone"), true, std::nullopt}});
    // The shop link meets no rule, so the body blames the fallback. The video link meets the rule,
    // so the body names the rule's browser, whether the fallback is missing too or not set.
    const struct {
        const char *fallback, *link, *body;
    } cases[] = {
        {"org.example.Gone", "https://shop.example.org/cart",
         "The browser org.example.Gone is not installed, and no fallback browser can open the link."},
        {"org.example.Gone", "https://video.example.org/",
         "The browser org.example.RuleGone is not installed, and no fallback browser can open the link."},
        {"", "https://video.example.org/",
         "The browser org.example.RuleGone is not installed, and no fallback browser can open the link."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        store.setFallbackBrowserID(QString::fromUtf8(c.fallback));
        // Emptied for each row, so that a size of 1 below speaks of this link alone.
        notifications.shown.clear();
        engine.route(*Link::parse(QString::fromUtf8(c.link)), {});
        ASSERT_EQ(notifications.shown.size(), 1);
        EXPECT_EQ(notifications.shown[0].summary, "No browser for " + QUrl(c.link).host());
        EXPECT_EQ(notifications.shown[0].body, c.body);
        EXPECT_EQ(notifications.shown[0].actionLabel, QStringLiteral("Choose Browser…"));
        notifications.shown[0].onAction();
    }
    // Each of the three rows pressed its button once.
    EXPECT_EQ(settingsOpened, 3);
    EXPECT_TRUE(launcher.launches.isEmpty());

    // With the fallback installed again, its links open and nothing is shown.
    store.setFallbackBrowserID(QStringLiteral("org.example.Here"));
    notifications.shown.clear();
    engine.route(*Link::parse(QStringLiteral("https://shop.example.org/cart")), {});
    engine.route(*Link::parse(QStringLiteral("https://video.example.org/")), {});
    EXPECT_TRUE(notifications.shown.isEmpty());
    // The shop link opens in the fallback directly; the video link's rule still names a missing
    // browser, so the fallback stands in for it.
    EXPECT_EQ(launcher.launches.size(), 2);
}

TEST(DroppedLink, WithoutASettingsWindowTheNotificationHasNoButton)
{
    RulesStore store;
    InterceptDebugStore debug;
    RecordingLauncher launcher;
    RulesEngine engine(store, debug, launcher, kPathwick);
    RecordingNotifications notifications;
    // Without a callback a button would do nothing, so the label is expected to be empty, while
    // the notification itself is still shown.
    DroppedLinkNotice notice(engine, notifications, nullptr);
    engine.route(*Link::parse(QStringLiteral("https://example.com/")), {});
    ASSERT_EQ(notifications.shown.size(), 1);
    EXPECT_TRUE(notifications.shown[0].actionLabel.isEmpty());
}
