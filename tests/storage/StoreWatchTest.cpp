#include "SettingsFile.h"
#include "storage/UserSettings.h"
#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// A running store on a file that another program then edits, the way editors and dotfile tools
// do: a new file renamed over the old one.
class OutsideEdits : public ::testing::Test {
protected:
    // Declared before the store, so it is destroyed after it.
    SettingsFile file;
    std::unique_ptr<RulesStore> store;

    void SetUp() override
    {
        // Seeded before the store is made and watching starts, so this is the starting state and
        // not an outside edit.
        file.seed({{RulesStore::rulesKey, encodeRules({ruleNamed(QStringLiteral("Mine"))}).value()},
                   {RulesStore::fallbackKey, QStringLiteral("org.example.Mine")}});
        store = file.store();
        store->watchForOutsideEdits();
    }
    void editOutside(const QVariantMap &entries)
    {
        // A requested save may already be pending, so the test is whether the number grows, not
        // whether it is above zero.
        const qsizetype before = file.scheduler().pending();
        file.seed(entries);
        // The watcher tells of the change on the event loop; the store then waits for the
        // editor to finish.
        ASSERT_TRUE(waitUntil([&] { return file.scheduler().pending() > before; }));
        file.scheduler().advanceBy(1s);
    }
    QVariantMap theirs() const
    {
        return {{RulesStore::rulesKey, encodeRules({ruleNamed(QStringLiteral("Theirs"))}).value()},
                {RulesStore::fallbackKey, QStringLiteral("org.example.Theirs")}};
    }
    QStringList keptCopies() const
    {
        return QDir(QFileInfo(file.path()).absolutePath())
            .entryList({QStringLiteral("Pathwick.conf.replaced-*")}, QDir::Files);
    }
    QList<Rule> rulesOnDisk() const
    {
        // Rules that cannot be decoded come back as an empty list, so a comparison with this says
        // something only when the store holds rules.
        return decodeRules(file.onDisk().value(RulesStore::rulesKey).toByteArray()).value_or(QList<Rule>());
    }
};

} // namespace

TEST_F(OutsideEdits, AnEditIsLoadedAndWhatTheStoreSavesLaterKeepsIt)
{
    QSignalSpy rules(store.get(), &RulesStore::rulesChanged);
    editOutside(theirs());
    ASSERT_EQ(store->rules().size(), 1);
    EXPECT_EQ(store->rules()[0].name, QStringLiteral("Theirs"));
    EXPECT_EQ(store->fallbackBrowserID(), QStringLiteral("org.example.Theirs"));
    EXPECT_GE(rules.size(), 1);

    // Its own saves are not taken for edits from outside.
    store->setDebugModeEnabled(true);
    store->requestSave();
    file.scheduler().advanceBy(RulesStore::defaultSaveDelay);
    // The condition never holds, so this waits out its limit and gives a notice of the store's own
    // save time to arrive. The advance after it runs whatever that notice scheduled.
    waitUntil([] { return false; }, 300);
    file.scheduler().advanceBy(1s);
    store->saveNow();
    EXPECT_EQ(rulesOnDisk(), store->rules());
    EXPECT_EQ(file.onDisk().value(RulesStore::debugModeKey).toString(), QStringLiteral("true"));
    EXPECT_TRUE(keptCopies().isEmpty()) << keptCopies().join(u' ').toStdString();
}

// The store keeps a hash of what it read, not a copy: the file written again with the same
// entries, or with only the previous default browser added, is no change to its settings, while
// a switch turned from "0" to "1" (the same size) is.
TEST_F(OutsideEdits, OnlyAChangeToWhatTheStoreHoldsIsLoaded)
{
    QSignalSpy rules(store.get(), &RulesStore::rulesChanged);
    QVariantMap same{{RulesStore::rulesKey, encodeRules(store->rules()).value()},
                     {RulesStore::fallbackKey, QStringLiteral("org.example.Mine")},
                     {RulesStore::debugModeKey, QStringLiteral("0")}};
    editOutside(same);
    EXPECT_EQ(rules.size(), 1); // the debug switch was not in the file before
    same.insert(QStringLiteral("com.zorvet.Pathwick.previousDefault"), QByteArray("recorded elsewhere"));
    editOutside(same);
    editOutside(same);
    EXPECT_EQ(rules.size(), 1);
    EXPECT_FALSE(store->debugModeEnabled());
    same.insert(RulesStore::debugModeKey, QStringLiteral("1"));
    editOutside(same);
    EXPECT_EQ(rules.size(), 2);
    EXPECT_TRUE(store->debugModeEnabled());
}

TEST_F(OutsideEdits, WithAnUnsavedEditOfItsOwnTheStoreWinsAndKeepsTheOtherVersionBeside)
{
    LogCapture log;
    // The scheduler is not advanced before the edit lands, so this change exists in memory alone
    // at that moment.
    store->setFallbackBrowserID(QStringLiteral("org.example.MineToo"));
    store->requestSave();
    editOutside(theirs()); // the save falls due meanwhile
    // Only the fallback was changed, yet the rules stay "Mine" too: the store wins with its whole
    // state, not field by field.
    EXPECT_EQ(store->rules()[0].name, QStringLiteral("Mine"));
    EXPECT_EQ(file.onDisk().value(RulesStore::fallbackKey).toString(), QStringLiteral("org.example.MineToo"));
    EXPECT_EQ(rulesOnDisk(), store->rules());

    const QStringList copies = keptCopies();
    ASSERT_EQ(copies.size(), 1);
    const QSettings kept(QFileInfo(file.path()).absolutePath() + u'/' + copies[0], QSettings::NativeFormat);
    EXPECT_EQ(kept.value(RulesStore::fallbackKey).toString(), QStringLiteral("org.example.Theirs"));
    const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.storage"));
    // One conflict gives one warning, and it names the copy so that the user can find it.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(copies[0])) << warnings[0].toStdString();

    // Once saved, the next edit from outside is loaded as usual.
    editOutside(theirs());
    EXPECT_EQ(store->rules()[0].name, QStringLiteral("Theirs"));
    // Still the one copy from before: an edit that is loaded leaves none.
    EXPECT_EQ(keptCopies().size(), 1);
}

TEST_F(OutsideEdits, AnUnreadableVersionIsHandledAsAtStartAndItsRulesKept)
{
    // The array and its object are never closed, so the rules cannot be decoded, while the
    // fallback beside them is fine and must still be loaded.
    editOutside({{RulesStore::rulesKey, QByteArray("[{\"not\": \"a rule\"")},
                 {RulesStore::fallbackKey, QStringLiteral("org.example.Theirs")}});
    EXPECT_TRUE(store->rules().isEmpty());
    EXPECT_EQ(store->fallbackBrowserID(), QStringLiteral("org.example.Theirs"));
    store->saveNow();
    // The undecodable bytes must come through the save unchanged, under a key of their own.
    EXPECT_EQ(file.onDisk().value(RulesStore::unreadableRulesKey).toByteArray(), QByteArray("[{\"not\": \"a rule\""));
}

// What another program can rename over the settings file: never read (a FIFO would block the
// store for good, a sparse file of gigabytes be read whole), one warning, the settings kept.
TEST(OutsideEditsOfAHostileKind, AreNotReadAndTheStoreKeepsItsSettings)
{
    for (const HostileFiles::Kind kind : {HostileFiles::Kind::fifo, HostileFiles::Kind::linkToFifo,
                                          HostileFiles::Kind::linkToZero, HostileFiles::Kind::overBound}) {
        SCOPED_TRACE(HostileFiles::name(kind));
        SettingsFile file;
        file.seed({{RulesStore::rulesKey, encodeRules({ruleNamed(QStringLiteral("Mine"))}).value()},
                   {RulesStore::fallbackKey, QStringLiteral("org.example.Mine")}});
        const std::unique_ptr<RulesStore> store = file.store();
        store->watchForOutsideEdits();
        const LogCapture log;
        // Made outside the watched folder, and renamed in as editors do.
        const QString aside = file.configHome() + QStringLiteral("/aside");
        HostileFiles::place(kind, aside, UserSettings::kMaxBytes);
        const int before = file.scheduler().pending();
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(file.path()).constData()), 0);
        ASSERT_TRUE(waitUntil([&] { return file.scheduler().pending() > before; }));
        file.scheduler().advanceBy(1s);
        ASSERT_EQ(store->rules().size(), 1);
        EXPECT_EQ(store->rules()[0].name, QStringLiteral("Mine"));
        EXPECT_EQ(store->fallbackBrowserID(), QStringLiteral("org.example.Mine"));
        const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.storage"));
        ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
        EXPECT_TRUE(warnings[0].contains(file.path())) << warnings[0].toStdString();
    }
}

TEST(OutsideEditsFromAFreshStart, AreWatchedOnceTheFirstSaveHasMadeTheFile)
{
    SettingsFile file;
    std::unique_ptr<RulesStore> store = file.store();
    // Nothing was seeded, so watching begins before there is a file to watch.
    store->watchForOutsideEdits();
    store->setFallbackBrowserID(QStringLiteral("org.example.First"));
    store->requestSave();
    file.scheduler().advanceBy(RulesStore::defaultSaveDelay);
    ASSERT_TRUE(file.exists());

    file.seed({{RulesStore::fallbackKey, QStringLiteral("org.example.ByHand")}});
    // Scheduler time moves 100 ms at each poll, so the store's delay can run out whenever the
    // notice happens to arrive.
    ASSERT_TRUE(waitUntil([&] {
        file.scheduler().advanceBy(100ms);
        return store->fallbackBrowserID() == QLatin1String("org.example.ByHand");
    })) << store->fallbackBrowserID().toStdString();
}
