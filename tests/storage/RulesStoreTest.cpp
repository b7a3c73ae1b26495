/*
 * Checks how RulesStore behaves in memory, with no settings handed to it: edits to the list,
 * change signals and requests to save. Fixture tests start from rules A, B and C, and a spy on
 * `saveSubject` counts the requests. Adding, updating and moving a rule request a save themselves,
 * while the setters only announce the value and leave the request to the caller.
 */
#include "storage/RulesStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Each call draws a new random id, so two rules made here never count as the same rule, even with
// equal names.
Rule named(const char *name)
{
    return Rule{QUuid::createUuid(), QString::fromUtf8(name), QString(), Rule::MatchType::contains,
                QStringLiteral("b"), true, std::nullopt};
}

QStringList names(const RulesStore &store)
{
    QStringList out;
    for (const Rule &rule : store.rules())
        out << rule.name;
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    RulesStore store;
    // Declared after `store`, which it connects to when it is constructed.
    QSignalSpy saves{&store, &RulesStore::saveSubject};
    Rule a = named("A"), b = named("B"), c = named("C");

    void SetUp() override { store.setRules({a, b, c}); }
};

} // namespace

TEST_F(StoreTest, MoveRuleClampsIntoTheShortenedList)
{
    struct Case {
        qsizetype to;
        QStringList expected;
    };
    // The target is an index into the list with the rule already taken out. Removing A leaves B,
    // C, so 1 gives B, A, C. An index of 99 is limited to 2, the end, and -5 to 0.
    const Case cases[] = {
        {2, {"B", "C", "A"}}, {1, {"B", "A", "C"}}, {0, {"A", "B", "C"}},
        {-5, {"A", "B", "C"}}, {99, {"B", "C", "A"}},
    };
    for (const Case &each : cases) {
        store.setRules({a, b, c});
        saves.clear();
        store.moveRule(a.id, each.to);
        EXPECT_EQ(names(store), each.expected) << each.to;
        // A move that leaves the order as it was, such as A to 0, still requests one save.
        EXPECT_EQ(saves.size(), 1) << each.to;
    }
    // The last case left B, C, A, so this takes a rule from the middle and shows that a negative
    // index puts it in front.
    store.moveRule(c.id, -5);
    EXPECT_EQ(names(store).first(), "C");
}

TEST_F(StoreTest, UnknownIdChangesNothingAndRequestsNoSave)
{
    QSignalSpy changes(&store, &RulesStore::rulesChanged);
    Rule stranger = named("X");
    store.moveRule(stranger.id, 0);
    store.update(stranger);
    EXPECT_EQ(names(store), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(saves.size(), 0);
    EXPECT_EQ(changes.size(), 0);
}

TEST_F(StoreTest, AddAppendsEvenADuplicateIdAndOperationsActOnTheFirst)
{
    // The twin has B's id under another name, so the names below show which of the two an
    // operation touched.
    Rule twin = b;
    twin.name = QStringLiteral("B2");
    store.add(twin);
    EXPECT_EQ(names(store), (QStringList{"A", "B", "C", "B2"}));
    Rule edited = b;
    edited.name = QStringLiteral("B'");
    store.update(edited);
    EXPECT_EQ(names(store), (QStringList{"A", "B'", "C", "B2"}));
    // Taking B' out leaves A, C, B2, and index 3 is the end of that list.
    store.moveRule(b.id, 3);
    EXPECT_EQ(names(store), (QStringList{"A", "C", "B2", "B'"}));
    // One request each for the add, the update and the move.
    EXPECT_EQ(saves.size(), 3);
}

TEST_F(StoreTest, UpdateReplacesWholeRuleInPlace)
{
    Rule edited = b;
    edited.isEnabled = false;
    edited.sourceAppBundleID = QStringLiteral("com.x.Mail");
    store.update(edited);
    EXPECT_EQ(store.rules().at(1), edited);
    EXPECT_EQ(saves.size(), 1);
}

TEST_F(StoreTest, SettersPublishEveryAssignmentButRequestNoSave)
{
    QSignalSpy rules(&store, &RulesStore::rulesChanged);
    QSignalSpy fallback(&store, &RulesStore::fallbackBrowserIDChanged);
    QSignalSpy debug(&store, &RulesStore::debugModeEnabledChanged);
    QSignalSpy tips(&store, &RulesStore::showTipsEnabledChanged);
    QSignalSpy unwrap(&store, &RulesStore::unwrapLinksEnabledChanged);
    QSignalSpy tracking(&store, &RulesStore::removeTrackingEnabledChanged);
    for (int i = 0; i < 2; ++i) { // the second round assigns equal values
        store.setRules(store.rules());
        store.setFallbackBrowserID(QStringLiteral("x"));
        store.setDebugModeEnabled(true);
        store.setShowTipsEnabled(false);
        store.setUnwrapLinksEnabled(false);
        store.setRemoveTrackingEnabled(true);
    }
    // Two signals for two rounds show that setters do not compare with the old value. For the
    // rules, even the first round assigns an equal list.
    EXPECT_EQ(rules.size(), 2);
    EXPECT_EQ(fallback.size(), 2);
    EXPECT_EQ(debug.size(), 2);
    EXPECT_EQ(tips.size(), 2);
    EXPECT_EQ(unwrap.size(), 2);
    EXPECT_EQ(tracking.size(), 2);
    EXPECT_EQ(store.rewriteOptions().unwrapLinks, false);
    EXPECT_EQ(store.rewriteOptions().removeTracking, true);
    EXPECT_EQ(saves.size(), 0);
    store.requestSave();
    EXPECT_EQ(saves.size(), 1);
}

TEST(RulesStoreDefaults, StartEmptyWithTipsShownAndRedirectsUnwrapped)
{
    RulesStore store;
    EXPECT_TRUE(store.rules().isEmpty());
    EXPECT_TRUE(store.fallbackBrowserID().isEmpty());
    EXPECT_FALSE(store.debugModeEnabled());
    EXPECT_TRUE(store.showTipsEnabled());
    EXPECT_TRUE(store.unwrapLinksEnabled());
    EXPECT_FALSE(store.removeTrackingEnabled());
}
