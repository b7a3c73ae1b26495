/*
 * Checks when a RulesStore writes its settings file, what it puts there, and how it copes when a
 * write fails or an entry cannot be read. Time is simulated: delayed saves fall due only as a test
 * advances the fake scheduler, so nothing sleeps and the moment of a save can be pinned to the
 * millisecond. The usual path is to edit the store, ask for a delayed save or force one with
 * saveNow(), then count the saved signals and look at the file, either as raw entries or as loaded
 * by a reader.
 */
#include "SettingsFile.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// The waits are derived from the store's own default, so the tests follow when that default
// changes.
constexpr auto delay = RulesStore::defaultSaveDelay;

class SaveTest : public ::testing::Test {
protected:
    // The order of these members matters: the store is made from the file and the spy from the
    // store. Destruction runs the other way, so the file and its scheduler outlive the store that
    // uses them.
    SettingsFile file;
    std::unique_ptr<RulesStore> store = file.store();
    QSignalSpy saves{store.get(), &RulesStore::saved};

    void wait(std::chrono::milliseconds time) { file.scheduler().advanceBy(time); }
    // Reads the file, not the store, so an edit that has not been saved yet does not show here.
    QString storedFallback() const
    {
        return file.onDisk().value(RulesStore::fallbackKey).toString();
    }
    // The setter changes only memory; it is the request that starts the delay.
    void edit(const QString &fallback)
    {
        store->setFallbackBrowserID(fallback);
        store->requestSave();
    }
};

} // namespace

TEST_F(SaveTest, EverySaveWritesAllFourEntries)
{
    // The two switches are the opposite of their defaults (debug mode off, tips on), so an entry
    // that was not written would load as its default and fail the comparison.
    const StoreState state{{ruleNamed(QStringLiteral("A"))}, QStringLiteral("org.example.F"), true, false};
    state.applyTo(*store); // assignments alone request nothing
    wait(2 * delay);
    EXPECT_FALSE(file.exists());
    store->requestSave();
    wait(delay);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(file.loaded(), state);
}

TEST_F(SaveTest, TheFallbackProfileAndPrivateWindowAreStoredOnlyWhileSet)
{
    store->setFallbackBrowserID(QStringLiteral("firefox"));
    store->saveNow();
    // The key itself must be absent; an empty string or a stored false would not do.
    EXPECT_FALSE(file.onDisk().contains(RulesStore::fallbackProfileKey));
    EXPECT_FALSE(file.onDisk().contains(RulesStore::fallbackPrivateKey));

    store->setFallbackProfile(QStringLiteral("x7k2.Work"));
    store->setFallbackPrivate(true);
    store->saveNow();
    EXPECT_EQ(file.onDisk().value(RulesStore::fallbackProfileKey).toString(), "x7k2.Work");
    EXPECT_EQ(file.loaded().fallbackProfile, "x7k2.Work");
    EXPECT_TRUE(file.loaded().fallbackPrivate);

    // By now both entries are in the file, so this save has to remove them, not merely leave them
    // unwritten.
    store->setFallbackProfile(QString());
    store->setFallbackPrivate(false);
    store->saveNow();
    EXPECT_FALSE(file.onDisk().contains(RulesStore::fallbackProfileKey));
    EXPECT_FALSE(file.onDisk().contains(RulesStore::fallbackPrivateKey));
}

TEST_F(SaveTest, RulesThatCannotBeEncodedSkipOnlyTheirEntry)
{
    store->add(ruleNamed(QStringLiteral("kept")));
    store->saveNow();
    const QByteArray before = file.onDisk().value(RulesStore::rulesKey).toByteArray();
    // A lone high surrogate has no valid UTF-8 form, which makes the rule list impossible to
    // encode. The list on disk must then stay byte for byte as it was, while the new fallback is
    // written beside it.
    store->setRules({ruleNamed(QString(QChar(0xD800)))});
    store->setFallbackBrowserID(QStringLiteral("org.example.F"));
    store->saveNow();
    const QVariantMap disk = file.onDisk();
    EXPECT_EQ(disk.value(RulesStore::rulesKey).toByteArray(), before);
    EXPECT_EQ(disk.value(RulesStore::fallbackKey).toString(), "org.example.F");
    // A save that had to skip an entry still counts as a save.
    EXPECT_EQ(saves.size(), 2);
}

TEST_F(SaveTest, ABurstOfRequestsGivesOneSaveAQuietPeriodAfterTheLast)
{
    // Each gap is shorter than the delay, the whole burst longer: a wait that is not started
    // afresh by each request would end inside the burst.
    edit(QStringLiteral("one"));
    // With a delay of D the requests come at 0, 0.6 D and 1.2 D. A wait counted from the first
    // would end at D, before the third; restarted each time, it ends at 2.2 D.
    wait(delay * 3 / 5);
    edit(QStringLiteral("two"));
    wait(delay * 3 / 5);
    edit(QStringLiteral("three"));
    // One millisecond short, then the last one: together they pin the save to the exact end of the
    // delay.
    wait(delay - 1ms);
    EXPECT_EQ(saves.size(), 0);
    wait(1ms);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(storedFallback(), "three");
    // Shows that the two earlier requests left no timers behind that save again.
    wait(2 * delay);
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(SaveTest, RequestsFartherApartThanTheDelayGiveOneSaveEach)
{
    edit(QStringLiteral("one"));
    wait(delay);
    ASSERT_EQ(saves.size(), 1);
    EXPECT_EQ(storedFallback(), "one");
    // The second request comes at 4/3 of the delay, after the first save, and must get a full
    // delay of its own.
    wait(delay / 3);
    edit(QStringLiteral("two"));
    wait(delay);
    ASSERT_EQ(saves.size(), 2);
    EXPECT_EQ(storedFallback(), "two");
}

TEST_F(SaveTest, SaveNowStoresTheLastEditAndEndsTheDelayedSaves)
{
    edit(QStringLiteral("last"));
    // Takes over the pending request: the file is written at once, and the delayed save must not
    // follow as a second one.
    store->saveNow();
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(storedFallback(), "last");

    // After saveNow() a request schedules nothing, so this edit stays in memory. Another saveNow()
    // would still write, as other tests here rely on.
    edit(QStringLiteral("after the end"));
    wait(3 * delay);
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(storedFallback(), "last");
    EXPECT_EQ(file.scheduler().pending(), 0);
}

TEST(SaveFailure, AnUnwritableFileIsReportedOnceAndTheStoreGoesOn)
{
    // A regular file where the folder should be stops even a superuser from writing.
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("zorvet")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString path = blocker.fileName() + QStringLiteral("/Pathwick.conf");
    FakeScheduler clock;
    RulesStore store(std::make_unique<QSettings>(path, QSettings::NativeFormat), clock);
    QSignalSpy saves(&store, &RulesStore::saved);

    LogCapture log;
    store.setFallbackBrowserID(QStringLiteral("org.example.F"));
    store.requestSave();
    clock.advanceBy(delay);
    // The signal comes even though the write failed: it tells that a save was carried out, not
    // that the file holds the data.
    ASSERT_EQ(saves.size(), 1);
    // No requestSave() here: add() asks for its save itself, unlike the setters.
    store.add(ruleNamed(QStringLiteral("A")));
    clock.advanceBy(delay);
    ASSERT_EQ(saves.size(), 2);
    store.saveNow();

    const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.storage"));
    // Three saves have failed by now, two delayed and one immediate, yet only the first may warn.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(path)) << warnings.first().toStdString();
    EXPECT_EQ(store.fallbackBrowserID(), "org.example.F");
    EXPECT_EQ(store.rules().size(), 1);
}

TEST_F(SaveTest, TheChooserArrangementIsStoredOnlyWhileSetAndReadBackWhole)
{
    store->saveNow();
    EXPECT_FALSE(file.onDisk().contains(RulesStore::chooserTargetsKey));

    // An entry for a browser that is not installed is stored as any other: the store does not
    // know what is installed, and the chooser passes over it.
    const QList<ChooserEntry> arranged{{"chromium", {}, false, "c"}, {"firefox", "x7k2.Work", true}, {"gone.Browser"}};
    store->setChooserTargets(arranged);
    store->saveNow();
    // Compared as exact text: the keys stand in alphabetical order, and an empty profile, a false
    // hidden and a missing key are left out. A change of this form changes what is in users'
    // files.
    EXPECT_EQ(file.onDisk().value(RulesStore::chooserTargetsKey).toString(),
              R"([{"browserBundleID":"chromium","key":"c"},{"browserBundleID":"firefox","browserProfile":"x7k2.Work","hidden":true},)"
              R"({"browserBundleID":"gone.Browser"}])");
    EXPECT_EQ(file.store()->chooserTargets(), arranged) << "a new start reads it back";

    // nullopt stands for no arrangement at all and takes the entry out of the file.
    store->setChooserTargets(std::nullopt);
    store->saveNow();
    EXPECT_FALSE(file.onDisk().contains(RulesStore::chooserTargetsKey));
}

TEST_F(SaveTest, AnUnreadableChooserArrangementIsNamedOnceAndLostNeither)
{
    const QList<ChooserEntry> arranged{{"chromium", {}, false, "c"}};
    // In turn: a key of two characters, JSON that breaks off, two keys that differ only in case,
    // and a value the settings format has split at its comma. In the third, each entry is fine
    // alone, but the clash makes the whole arrangement unreadable.
    const QVariant wrongs[] = {
        QStringLiteral(R"([{"browserBundleID":"a","key":"ab"}])"),
        QStringLiteral("["),
        QStringLiteral(R"([{"browserBundleID":"a","key":"k"},{"browserBundleID":"b","key":"K"}])"),
        QStringList{QStringLiteral("[{\"a\":1}"), QStringLiteral("2]")}, // a hand-written list, unquoted
    };
    for (const QVariant &wrong : wrongs) {
        SCOPED_TRACE(wrong.toString().toStdString());
        LogCapture log;
        file.seed({{RulesStore::chooserTargetsKey, wrong}, {RulesStore::fallbackKey, QStringLiteral("firefox")}});
        // Read back rather than taken from the case, since a value can change its type on the way
        // through the file.
        const QVariant asWritten = file.onDisk().value(RulesStore::chooserTargetsKey);
        // A new store for each case, because the fixture's own was made before the file was
        // seeded.
        std::unique_ptr<RulesStore> reread = file.store();
        EXPECT_FALSE(reread->chooserTargets()) << "the chooser goes on in the browser list's order";
        EXPECT_EQ(reread->fallbackBrowserID(), "firefox") << "the rest of the file is read";
        ASSERT_EQ(log.messages(QStringLiteral("com.zorvet.Pathwick.storage")).size(), 1);
        EXPECT_TRUE(log.messages().first().contains(RulesStore::chooserTargetsKey));

        // Other saves leave it as it is.
        reread->setDebugModeEnabled(true);
        reread->saveNow();
        EXPECT_EQ(file.onDisk().value(RulesStore::chooserTargetsKey), asWritten);
        // Arranged again: the new arrangement is stored and the old value kept aside.
        reread->setChooserTargets(arranged);
        reread->saveNow();
        EXPECT_EQ(file.store()->chooserTargets(), arranged);
        EXPECT_EQ(file.onDisk().value(RulesStore::unreadableChooserTargetsKey), asWritten);
        // Still the one warning from loading: neither the two saves nor reading the new
        // arrangement back adds another.
        EXPECT_EQ(log.messages(QStringLiteral("com.zorvet.Pathwick.storage")).size(), 1);
    }
}
