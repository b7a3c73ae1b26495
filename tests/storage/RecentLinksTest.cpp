/*
 * Tests the list of recently routed links: what each entry says, and when the list reaches the
 * disk. Links go through a real RulesEngine with a recording launcher; the engine's events pass
 * through InterceptDebugStore to RecentLinks, which keeps them in memory and, while the store's
 * switch is on, in a file. Time comes from a FakeScheduler, so saves fall due only when a test
 * moves it on. Replacing the RecentLinks object stands for a restart of the program.
 */
#include "routing/Explanation.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RecentLinks.h"
#include "storage/RulesStore.h"
#include "support/FakeScheduler.h"
#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/RecordingLauncher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kOwn = QStringLiteral("com.zorvet.Pathwick");

Link link(const QString &text)
{
    // A function that returns a value cannot use ASSERT, so a text that does not parse is reported
    // here and the test goes on with a makeshift link.
    const std::optional<Link> parsed = Link::parse(text);
    EXPECT_TRUE(parsed) << text.toStdString();
    return parsed.value_or(Link{text, QUrl(text)});
}

Rule rule(Rule::MatchType type, const QString &pattern, const QString &browser, std::optional<QString> source = {})
{
    return Rule{QUuid::createUuid(), QStringLiteral("Work"), pattern, type, browser, true, std::move(source)};
}

// The engine the program routes with, its links recorded, on a file in a private state folder.
class RecentLinksTest : public ::testing::Test {
protected:
    // Removed with all it holds when the test ends. The pathwick folder inside it is not made
    // here, so a test can tell whether the program made it.
    QTemporaryDir state;
    QString file = state.filePath(QStringLiteral("pathwick/recent-links.json"));
    FakeScheduler scheduler;
    RulesStore store;
    InterceptDebugStore debug;
    RecordingLauncher launcher{&debug};
    RulesEngine engine{store, debug, launcher, kOwn};
    // Declared last because open() uses the members above; it is also destroyed first, while the
    // store, the debug store and the scheduler are still there.
    std::unique_ptr<RecentLinks> recent = open();

    // In "recent = open()" the new list is made, and reads the file, before the old one is
    // destroyed. A test that needs the old one closed first calls recent.reset() before it.
    std::unique_ptr<RecentLinks> open() { return std::make_unique<RecentLinks>(debug, store, file, scheduler); }
    // Goes all the way through the engine, so the event, the decision and the launch are those of
    // a real link.
    void route(const QString &text, const QStringList &sources = {}) { engine.route(link(text), sources); }
    // Long past any save's quiet period.
    void later() { scheduler.advanceBy(std::chrono::minutes(1)); }
    // std::nullopt stands both for no file and for one that cannot be decoded.
    std::optional<QList<RecentLink>> onDisk() const
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? RecentLinks::decode(in.readAll()) : std::nullopt;
    }
    QStringList urls() const
    {
        QStringList urls;
        for (const RecentLink &each : recent->links())
            urls << each.event.url;
        return urls;
    }
};

} // namespace

TEST_F(RecentLinksTest, TheLastHundredNewestFirst)
{
    store.setFallbackBrowserID(QStringLiteral("org.example.F"));
    QSignalSpy changed(recent.get(), &RecentLinks::linksChanged);
    // Five more than the list holds: links 1 to 5 drop off the end, which leaves 105 first and 6
    // last.
    for (int i = 1; i <= 105; ++i)
        route(QStringLiteral("https://example.com/%1").arg(i));
    // One signal for each link, also once the list is full and its size no longer changes.
    EXPECT_EQ(changed.count(), 105);
    ASSERT_EQ(recent->links().size(), RecentLinks::kCapacity);
    EXPECT_EQ(urls().first(), QStringLiteral("https://example.com/105"));
    EXPECT_EQ(urls().last(), QStringLiteral("https://example.com/6"));
    // Links routed in quick succession may share a time, so equal neighbours are in order too.
    for (qsizetype i = 1; i < recent->links().size(); ++i)
        EXPECT_GE(recent->links().at(i - 1).time, recent->links().at(i).time);
    EXPECT_EQ(recent->links().first().time.timeSpec(), Qt::UTC);

    // Clearing empties the list but does not stop it: the next link is recorded as the first.
    recent->clear();
    EXPECT_TRUE(recent->links().isEmpty());
    route(QStringLiteral("https://example.com/after"));
    EXPECT_EQ(urls(), QStringList{QStringLiteral("https://example.com/after")});
}

// What each entry says of a link is what `--explain` says of it, and names the browser it opened in.
TEST_F(RecentLinksTest, EachEntrySaysWhatTheExplanationSays)
{
    // The first rule asks for a domain and a source app together; the second leads to a browser
    // that the check below calls not installed.
    store.setRules({rule(Rule::MatchType::domain, QStringLiteral("*.work.example"), QStringLiteral("org.example.W"),
                         QStringLiteral("org.example.Mail")),
                    rule(Rule::MatchType::contains, QStringLiteral("gone"), QStringLiteral("org.example.Gone"))});
    store.setFallbackBrowserID(QStringLiteral("org.example.F"));
    engine.setInstalledCheck([](const QString &id) { return id != QStringLiteral("org.example.Gone"); });
    struct Case {
        const char *link;
        QStringList sources;
        const char *browser; // where it opened; empty for nowhere
    };
    const Case cases[] = {
        {"https://docs.work.example/a", {QStringLiteral("org.example.Mail"), QStringLiteral("org.example.Term")}, "org.example.W"},
        {"https://docs.work.example/a", {QStringLiteral("org.example.Term")}, "org.example.F"},
        {"https://elsewhere.example/gone", {}, "org.example.F"},
        {"https://elsewhere.example/", {}, "org.example.F"},
        {"https://www.google.com/url?q=https%3A%2F%2Fdocs.work.example%2Fb", {QStringLiteral("org.example.Mail")}, "org.example.W"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        route(QString::fromUtf8(c.link), c.sources);
        const InterceptDebugEvent &entry = recent->links().first().event;
        // Explained from the link as it arrived, with the same sources and the store unchanged
        // since, so the two texts can only differ if the entry and the explanation disagree.
        const Explanation explained = explainLink(engine, store, link(QString::fromUtf8(c.link)), c.sources);
        EXPECT_TRUE(explained.lines.contains(entry.decision)) << entry.decision.toStdString();
        EXPECT_EQ(entry.decision, explained.decision.text());
        EXPECT_EQ(entry.sourceAppIDs, c.sources);
        // The entry keeps both addresses: this is the one that came in, and event.url is the one
        // that was matched after unwrapping.
        EXPECT_EQ(entry.arrivedURL, QString::fromUtf8(c.link));
        EXPECT_EQ(entry.targetBundleID, QString::fromUtf8(c.browser));
        // Checked against the launch itself, not only against the table.
        EXPECT_EQ(entry.targetBundleID, launcher.launches.last().bundleID);
    }
    EXPECT_EQ(recent->links().first().event.url, QStringLiteral("https://docs.work.example/b")) << "as the rules saw it";
    // With no fallback and no rule that matches, nothing is launched, yet the link is recorded
    // with an empty browser.
    store.setFallbackBrowserID({});
    route(QStringLiteral("https://nowhere.example/"));
    EXPECT_TRUE(recent->links().first().event.targetBundleID.isEmpty()) << "opened nowhere";
    EXPECT_EQ(recent->links().first().event.decision, QStringLiteral("No match and no fallback"));
}

// A link that asked says where the user sent it once the user has chosen.
TEST_F(RecentLinksTest, ALinkThatAskedSaysWhereTheUserOpenedIt)
{
    // Takes each question and does nothing with it, so the links stay unanswered until the test
    // answers them itself.
    struct Chooser : LinkChooser {
        bool askRequested() override { return false; }
        void choose(const ChoiceRequest &) override {}
    } chooser;
    engine.setChooser(&chooser);
    // There are no rules, so every link gets to the fallback and asks.
    store.setFallbackAsk(true);
    const QString asked = QStringLiteral("https://asked.example/");
    // The same link twice, then another. Newest first, that puts the other link at 0, the second
    // asking at 1 and the first at 2.
    route(asked);
    route(asked);
    route(QStringLiteral("https://other.example/"));
    ASSERT_EQ(recent->links().size(), 3);
    EXPECT_TRUE(recent->links().at(1).event.asked);
    EXPECT_TRUE(recent->links().at(1).event.targetBundleID.isEmpty());
    // The chooser takes the links in the order they came: the older one is answered first.
    QSignalSpy changed(recent.get(), &RecentLinks::linksChanged);
    // As the program hands the engine's word on.
    QObject::connect(&engine, &RulesEngine::chosenOpened, recent.get(), [&](const LaunchRequest &request) {
        recent->noteChosen(request.linkText, request.bundleID, request.profile);
    });
    // Answers by the link's text, which both askings share, so the list has to work out for itself
    // which entry is meant.
    const auto choose = [&](const QString &browser, const QString &profile) {
        engine.openChosen({asked, browser, {}, profile});
    };
    choose(QStringLiteral("org.example.B"), QStringLiteral("Work"));
    // Filling in an answer changes an entry and adds none, but those who show the list must still
    // hear of it.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(recent->links().at(2).event.targetBundleID, QStringLiteral("org.example.B"));
    EXPECT_EQ(recent->links().at(2).event.targetProfile, QStringLiteral("Work"));
    EXPECT_TRUE(recent->links().at(1).event.targetBundleID.isEmpty()) << "only the one answered";
    // Entry 2 has its answer by now, so this one goes to entry 1, the oldest still waiting.
    choose(QStringLiteral("org.example.C"), {});
    EXPECT_EQ(recent->links().at(1).event.targetBundleID, QStringLiteral("org.example.C"));
    EXPECT_EQ(recent->links().at(2).event.targetBundleID, QStringLiteral("org.example.B")) << "kept";
    EXPECT_TRUE(recent->links().at(0).event.targetBundleID.isEmpty());
    EXPECT_EQ(launcher.launches.size(), 2);
}

// Links say where the user has been: nothing of them reaches the disk while the switch is off.
TEST_F(RecentLinksTest, NothingIsWrittenUnlessTheSwitchIsOnAndTheFileGoesWhenItIsOff)
{
    store.setFallbackBrowserID(QStringLiteral("org.example.F"));
    route(QStringLiteral("https://example.com/1"), {QStringLiteral("org.example.Mail")});
    route(QStringLiteral("https://example.com/2"));
    // The quiet period, a forced save and the closing of the list are the three moments at which
    // something could be written; all are tried with the switch off.
    later();
    recent->saveNow();
    recent.reset();
    // Hidden files count too, and so would the pathwick folder by itself.
    EXPECT_TRUE(QDir(state.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) << "nothing at all";

    recent = open();
    EXPECT_TRUE(recent->links().isEmpty()) << "nothing kept across the restart";
    route(QStringLiteral("https://example.com/3"), {QStringLiteral("org.example.Mail")});
    // No time passes between this and the check, so the write happens at the switch and does not
    // wait for the quiet period.
    store.setKeepRecentLinksEnabled(true);
    ASSERT_TRUE(QFileInfo::exists(file)) << "what is in memory is written when the switch goes on";
    // In Qt's permission flags these bits are the rights of the group and of others; the user's
    // own are left out of the test.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0) << "for the user alone";
    route(QStringLiteral("https://example.com/4"));
    const QList<RecentLink> shown = recent->links();
    // The file still holds only link 3, while the list has links 3 and 4.
    EXPECT_NE(onDisk(), shown) << "written after a quiet period, not at each link";
    later();
    // The save fell due in the line above. Closing the old list before opening the new one makes
    // sure that what comes back was read from the file.
    recent.reset();
    recent = open();
    EXPECT_EQ(recent->links(), shown) << "read back as they were";

    // Switching off deletes the file at once but keeps the list in memory.
    store.setKeepRecentLinksEnabled(false);
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(recent->links(), shown) << "still shown until Pathwick quits";
    route(QStringLiteral("https://example.com/5"));
    // Lets any save still waiting fall due: none may bring the file back.
    later();
    EXPECT_FALSE(QFileInfo::exists(file));

    store.setKeepRecentLinksEnabled(true);
    ASSERT_TRUE(QFileInfo::exists(file));
    // The switch is still on here, so it is the clearing that removes the file.
    recent->clear();
    EXPECT_FALSE(QFileInfo::exists(file)) << "cleared from the disk too";
}

// A file that is not one this program wrote, or no file at all, is not read and not lost: the
// list starts empty and the file is kept aside, with one warning naming it.
TEST_F(RecentLinksTest, AnUnreadableFileIsKeptAsideAndTheListStartsEmpty)
{
    // A valid file for the cases to spoil, each in one place. The replacements count on the
    // compact JSON that encode() writes: if its spacing changed they would find nothing, and the
    // file would load instead of being refused.
    const QByteArray good = RecentLinks::encode({{QDateTime::currentDateTimeUtc(), {QStringLiteral("https://a.example/"), {}, QStringLiteral("Fallback -> f")}}});
    struct Case {
        const char *what;
        QByteArray contents;
    };
    // One bad entry is enough to refuse the whole file; nothing is salvaged from it. The last case
    // is valid JSON, but not an object.
    const Case cases[] = {
        {"cut short", good.left(good.size() / 2)},
        {"another version", QByteArray(good).replace("\"version\":1", "\"version\":2")},
        {"a link without its time", QByteArray(good).replace("\"time\"", "\"when\"")},
        {"a time that is none", QByteArray(good).replace("\"time\":\"", "\"time\":\"x")},
        {"a source that is no text", QByteArray(good).replace("\"sources\":[]", "\"sources\":[1]")},
        {"not an object", "[]"},
    };
    // Switched on before any list is opened, so each opening below reads the file.
    store.setKeepRecentLinksEnabled(true);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Takes away the copies set aside by the case before, so that exactly one can be expected
        // below.
        QDir(state.filePath(QStringLiteral("pathwick"))).removeRecursively();
        QDir().mkpath(QFileInfo(file).path());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.contents);
        out.close();
        // A new capture for each case, made before the list is opened, since the warning comes
        // while it is being made.
        const LogCapture log;
        recent = open();
        EXPECT_TRUE(recent->links().isEmpty());
        const QStringList warnings = log.messages();
        ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(warnings.first().contains(file));
        // The copy carries a further ending after ".unreadable-", so it is looked for by pattern.
        const QStringList aside = QDir(QFileInfo(file).path()).entryList({QStringLiteral("recent-links.json.unreadable-*")});
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(file).path() + u'/' + aside.first());
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // Byte for byte: the file is set aside as it was, not rewritten.
        EXPECT_EQ(kept.readAll(), c.contents);
    }
    for (const HostileFiles::Kind kind : HostileFiles::kAll) {
        SCOPED_TRACE(HostileFiles::name(kind));
        QDir(state.filePath(QStringLiteral("pathwick"))).removeRecursively();
        // Puts something else where the file belongs; the size limit of the reader is handed over
        // for the kinds that need it.
        HostileFiles::place(kind, file, RecentLinks::kMaxBytes);
        const LogCapture log;
        recent = open();
        EXPECT_TRUE(recent->links().isEmpty());
        EXPECT_EQ(log.messages().size(), 1) << log.messages().join(u'\n').toStdString();
        // Whatever is in the way on disk, the list goes on in memory: the new link is recorded and
        // a forced save returns. What the save leaves on disk is not checked here.
        route(QStringLiteral("https://example.com/after"));
        recent->saveNow();
        EXPECT_EQ(recent->links().size(), 1);
    }
}
