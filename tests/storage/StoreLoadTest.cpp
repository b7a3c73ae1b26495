/*
 * Tests what a store makes of settings that are already on disk: which rule list it takes, how it
 * reads switches, and what it leaves, moves or sets aside in the file. Each test seeds a file,
 * opens a store on it, and then compares the store's values with the entries read afresh from
 * disk. Opening the store does the loading, the migration and the logging, so the state of the
 * file before it, and any log capture, have to be taken first.
 */
#include "SettingsFile.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// Shared by the tests below and never altered; a test that needs a variant changes a copy. Their
// ids have to differ, since the test of shared ids counts on A and C being apart.
const Rule a = ruleNamed(QStringLiteral("A"));
const Rule b = ruleNamed(QStringLiteral("B"));
const Rule c = ruleNamed(QStringLiteral("C"));

// The result is dereferenced, so the list has to be one that can be encoded. The rule with the
// lone surrogate below cannot, which is why it is written out as raw bytes.
QByteArray encoded(const QList<Rule> &rules)
{
    return *encodeRules(rules);
}

// Decodes as a rule, but its name cannot be written back as UTF-8.
const QByteArray unencodable = QByteArrayLiteral(
    R"([{"id":"6F1E4C2A-93B7-4D8E-A1F0-2B3C4D5E6F70","name":"\ud800","pattern":"x",)"
    R"("matchType":"Contains","browserBundleID":"b","isEnabled":true}])");

} // namespace

TEST(StoreLoad, ReadsWhatIsStoredAndWritesOnlyToMigrate)
{
    // With "untouched" the file keeps its exact bytes, or is still absent if it was. With
    // "migrated" the legacy entry is gone and the list stands under the current key.
    enum Effect { untouched, migrated };
    struct Case {
        const char *what;
        QVariantMap stored;
        StoreState expected;
        Effect effect;
    };
    // Debug mode on and tips off are both the opposite of the defaults, so a switch lost in the
    // migration would show.
    const QVariantMap flags{{RulesStore::fallbackKey, QStringLiteral("org.example.Fallback")},
                            {RulesStore::debugModeKey, true},
                            {RulesStore::showTipsKey, false}};
    auto rulesOnly = [](QList<Rule> rules) {
        StoreState state;
        state.rules = std::move(rules);
        return state;
    };
    StoreState tipsOff;
    tipsOff.showTipsEnabled = false;
    auto with = [&flags](QVariantMap entries) {
        entries.insert(flags);
        return entries;
    };
    // A current entry that holds bytes decides, even when they cannot be decoded: the legacy list
    // is then neither used nor removed. A current entry that holds text counts as absent, so the
    // legacy list is loaded and migrated. A legacy list that cannot be decoded gives no rules and
    // stays where it is.
    const Case cases[] = {
        {"nothing stored", {}, {}, untouched},
        {"both lists: the current one wins",
         {{RulesStore::rulesKey, encoded({a, b})}, {RulesStore::legacyRulesKey, encoded({c})}},
         rulesOnly({a, b}), untouched},
        {"only the legacy list, with fallback and switches",
         with({{RulesStore::legacyRulesKey, encoded({c})}}),
         {{c}, QStringLiteral("org.example.Fallback"), true, false}, migrated},
        {"undecodable current list hides the legacy one",
         {{RulesStore::rulesKey, QByteArrayLiteral("[{\"id\":")}, {RulesStore::legacyRulesKey, encoded({c})}},
         {}, untouched},
        {"one invalid element fails the whole list",
         {{RulesStore::rulesKey, encoded({a}).replace("]", ",{\"id\":\"x\"}]")}}, {}, untouched},
        {"current entry holding text, not data, counts as none",
         {{RulesStore::rulesKey, QString::fromUtf8(encoded({a}))}, {RulesStore::legacyRulesKey, encoded({c})}},
         rulesOnly({c}), migrated},
        {"undecodable legacy list", {{RulesStore::legacyRulesKey, QByteArrayLiteral("{}")}}, {}, untouched},
        {"tips stored false", {{RulesStore::showTipsKey, false}}, tipsOff, untouched},
        {"fallback stored empty", {{RulesStore::fallbackKey, QString()}}, {}, untouched},
        {"fallback holding data, not text", {{RulesStore::fallbackKey, QByteArrayLiteral("x")}}, {}, untouched},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        SettingsFile file;
        // The case with nothing stored skips the seeding, so that no file exists and the test can
        // see that loading does not create one.
        if (!each.stored.isEmpty())
            file.seed(each.stored);
        const QByteArray before = file.bytes();
        const auto store = file.store();
        EXPECT_EQ(StoreState::of(*store), each.expected);
        if (each.effect == untouched) {
            EXPECT_EQ(file.exists(), !each.stored.isEmpty());
            EXPECT_EQ(file.bytes(), before);
            continue;
        }
        // No save was asked for, so whatever changed on disk was written by opening the store.
        const QVariantMap disk = file.onDisk();
        EXPECT_FALSE(disk.contains(RulesStore::legacyRulesKey));
        EXPECT_EQ(disk.value(RulesStore::rulesKey).typeId(), QMetaType::QByteArray);
        // A second load finds only the migrated list and has to arrive at the same state, fallback
        // and switches included.
        EXPECT_EQ(file.loaded(), each.expected);
    }
}

TEST(StoreLoad, BooleansAreReadFromBooleansAndTheTextsPeopleWriteForThem)
{
    struct Case {
        QVariant stored;
        std::optional<bool> reading; // none: the default
    };
    // Letter case and surrounding blanks do not matter, but the whole text has to be one of the
    // known words: "01" is not read as the number 1, nor "truefalse" by its beginning.
    const Case cases[] = {
        {true, true}, {false, false},
        {QStringLiteral("true"), true}, {QStringLiteral("false"), false},
        {QStringLiteral("TRUE"), true}, {QStringLiteral("False"), false},
        {QStringLiteral("1"), true}, {QStringLiteral("0"), false},
        {QStringLiteral("yes"), true}, {QStringLiteral("No"), false},
        {QStringLiteral("ON"), true}, {QStringLiteral("off"), false},
        {QStringLiteral(" yes "), true},
        // No Boolean: each reads as the default.
        {QStringLiteral("2"), {}}, {QStringLiteral("y"), {}}, {QStringLiteral("maybe"), {}},
        {QStringLiteral("01"), {}}, {QStringLiteral("truefalse"), {}}, {QString(), {}},
    };
    for (const Case &each : cases) {
        // The type is named too, because the Boolean true and the text "true" would print alike.
        SCOPED_TRACE(each.stored.toString().toStdString() + " of type " + each.stored.typeName());
        SettingsFile file;
        file.seed({{RulesStore::debugModeKey, each.stored}, {RulesStore::showTipsKey, each.stored},
                   {RulesStore::unwrapLinksKey, each.stored}, {RulesStore::removeTrackingKey, each.stored},
                   {RulesStore::fallbackAskKey, each.stored}, {RulesStore::fallbackPrivateKey, each.stored},
                   {RulesStore::keepRecentLinksKey, each.stored}});
        const auto store = file.store();
        // Tips and link unwrapping default to on, the other five to off. An unreadable text such
        // as "2" must therefore give true for some switches and false for others, which a plain
        // "unreadable means off" would fail.
        EXPECT_EQ(store->debugModeEnabled(), each.reading.value_or(false));
        EXPECT_EQ(store->showTipsEnabled(), each.reading.value_or(true));
        EXPECT_EQ(store->unwrapLinksEnabled(), each.reading.value_or(true));
        EXPECT_EQ(store->removeTrackingEnabled(), each.reading.value_or(false));
        EXPECT_EQ(store->fallbackAsk(), each.reading.value_or(false));
        EXPECT_EQ(store->fallbackPrivate(), each.reading.value_or(false));
        EXPECT_EQ(store->keepRecentLinksEnabled(), each.reading.value_or(false));
    }
}

TEST(StoreLoad, AHandWrittenValueThatIsNoBooleanIsKeptWithOneWarningUntilTheUserSetsTheSwitch)
{
    SettingsFile file;
    file.seed({{RulesStore::debugModeKey, QStringLiteral("sometimes")}, {RulesStore::showTipsKey, QStringLiteral("0")}});
    // Has to exist before the store is opened, since the warning is given while loading.
    LogCapture log;
    const auto store = file.store();
    const QStringList warnings = log.messages().filter(QStringLiteral("is no Boolean"));
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(warnings.first().contains(RulesStore::debugModeKey + QStringLiteral("=sometimes")));
    EXPECT_FALSE(store->debugModeEnabled());
    // The default is on, so off shows that the text "0" was really read.
    EXPECT_FALSE(store->showTipsEnabled());

    // A save of something else leaves the value, and what the file held is read as before.
    store->setFallbackBrowserID(QStringLiteral("org.example.F"));
    store->saveNow();
    EXPECT_EQ(file.onDisk().value(RulesStore::debugModeKey), QStringLiteral("sometimes"));
    EXPECT_EQ(file.onDisk().value(RulesStore::fallbackKey), QStringLiteral("org.example.F"));
    // The readable hand-written value is saved in the program's own form, meaning the same.
    EXPECT_EQ(file.onDisk().value(RulesStore::showTipsKey), QStringLiteral("false"));
    // Still one message after the save: keeping the odd value does not warn again.
    EXPECT_EQ(log.messages().filter(QStringLiteral("is no Boolean")).size(), 1) << "named once";

    // The user's own choice replaces it.
    store->setDebugModeEnabled(true);
    store->saveNow();
    EXPECT_EQ(file.onDisk().value(RulesStore::debugModeKey), QStringLiteral("true"));
}

// The stored name has a lone surrogate, which can be read from JSON but not written back as UTF-8.
// Removing the legacy entry before the new one is known to be encodable would lose the user's only
// copy.
TEST(StoreLoad, MigrationKeepsTheLegacyListWhenItCannotBeWrittenBack)
{
    SettingsFile file;
    file.seed({{RulesStore::legacyRulesKey, unencodable}});
    const auto store = file.store();
    // The failed migration concerns the file alone; the rule is loaded and in use.
    ASSERT_EQ(store->rules().size(), 1);
    const QVariantMap disk = file.onDisk();
    EXPECT_EQ(disk.value(RulesStore::legacyRulesKey).toByteArray(), unencodable);
    EXPECT_FALSE(disk.contains(RulesStore::rulesKey));
}

TEST(StoreLoad, UnreadableRulesAreKeptAsideByTheFirstSaveThatReplacesThem)
{
    const QByteArray olderCopy = QByteArrayLiteral("an older copy");
    struct Case {
        const char *what;
        QVariant stored;
        QVariant copyAfterSave;
    };
    // The text "[]" would be an empty list if it were bytes. As text it counts as unreadable and
    // is put aside with its type, so the comparison is with a text and not with bytes.
    const Case cases[] = {
        {"bytes that are not a rule list", QByteArrayLiteral("[{\"id\": broken"),
         QByteArrayLiteral("[{\"id\": broken")},
        {"text instead of data", QStringLiteral("[]"), QStringLiteral("[]")},
        {"a readable list leaves the older copy", encoded({b}), olderCopy},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        SettingsFile file;
        // An older copy is present in all the cases, which shows both sides of the rule: a newly
        // unreadable value takes its place, a readable list leaves it alone.
        file.seed({{RulesStore::rulesKey, each.stored}, {RulesStore::unreadableRulesKey, olderCopy}});
        const auto store = file.store();
        // The added rule gives the save something to write over the stored entry, which is the
        // moment the old value would be lost.
        store->add(a);
        store->saveNow();
        const QVariantMap disk = file.onDisk();
        EXPECT_EQ(disk.value(RulesStore::unreadableRulesKey), each.copyAfterSave);
        EXPECT_EQ(disk.value(RulesStore::rulesKey).toByteArray(), encoded(store->rules()));
    }
}

TEST(StoreLoad, RulesSharingAnIdAreAllKeptInOrderAndEachLaterOneGetsAFreshId)
{
    // The list becomes A, B with A's id, C with its own id, and C again with A's id: two repeats,
    // and they are not neighbours.
    Rule second = b;
    second.id = a.id;
    Rule fourth = c;
    fourth.id = a.id;
    SettingsFile file;
    file.seed({{RulesStore::rulesKey, encoded({a, second, c, fourth})}});
    LogCapture log;
    const auto store = file.store();

    QStringList names;
    QSet<QUuid> ids;
    for (const Rule &rule : store->rules()) {
        names << rule.name;
        ids.insert(rule.id);
    }
    EXPECT_EQ(names, QStringList({"A", "B", "C", "C"}));
    EXPECT_EQ(ids.size(), 4);
    // The first holder of an id keeps it, and C, standing between the repeats, is not touched.
    EXPECT_EQ(store->rules()[0].id, a.id);
    EXPECT_EQ(store->rules()[2].id, c.id);
    // Two ids were replaced, yet one message covers the whole load.
    EXPECT_EQ(log.messages(QStringLiteral("com.zorvet.Pathwick.storage")).size(), 1);

    // The second rule's switch changes the second rule alone.
    Rule flipped = store->rules()[1];
    flipped.isEnabled = !flipped.isEnabled;
    store->update(flipped);
    EXPECT_EQ(store->rules()[0], a);
    EXPECT_EQ(store->rules()[1], flipped);

    // The fresh ids have to reach the disk with the list, or the file would still hold the shared
    // ones.
    store->saveNow();
    const std::optional<QList<Rule>> saved = decodeRules(file.onDisk().value(RulesStore::rulesKey).toByteArray());
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, store->rules());
}
