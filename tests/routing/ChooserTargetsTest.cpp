// The chooser as the user arranges it: the order, hidden entries and own keys as stored, and the
// buttons they make of the browsers found.
#include "routing/ChooserTargets.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// "id/profile=key" per button.
QStringList describe(const QList<ChooserButton> &buttons)
{
    // The slash appears only with a profile, so firefox and firefox/work stay distinct. A button
    // without a key ends in a bare equals sign.
    QStringList out;
    for (const ChooserButton &button : buttons)
        out << button.target.browserBundleID + (button.target.browserProfile.isEmpty() ? QString() : u'/' + button.target.browserProfile)
                   + u'=' + button.key;
    return out;
}

} // namespace

// arrangeChooser gets the targets found and the stored arrangement. Each row checks the first five
// buttons by text and the rest by their number.
TEST(ChooserArrangement, OrderHiddenEntriesAndOwnKeysMakeTheButtons)
{
    // Four named targets and eight numbered ones make twelve, more than the nine digits can serve,
    // which the last checks of this test rely on.
    QList<RuleTarget> found{{"firefox"}, {"firefox", "work"}, {"chromium"}, {"epiphany"}};
    for (int i = 1; i <= 8; ++i)
        found.append({QStringLiteral("b%1").arg(i)});
    struct Case {
        const char *what;
        // No arrangement and an empty one are different values here, and the first two rows
        // require the same buttons from both.
        std::optional<QList<ChooserEntry>> arrangement;
        QStringList buttons; // the first five
    };
    // An entry stands for one browser with one profile: hiding firefox leaves firefox/work on
    // show. In the row with own keys, chromium takes c and epiphany claims 1, so firefox, which
    // has no key, gets the first free digit, 2, and firefox/work gets 3. Targets the arrangement
    // does not list draw from the same run of digits, after the listed ones.
    const Case cases[] = {
        {"none: the list's order and 1 to 9", std::nullopt,
         {"firefox=1", "firefox/work=2", "chromium=3", "epiphany=4", "b1=5"}},
        {"an empty arrangement is the same", QList<ChooserEntry>{},
         {"firefox=1", "firefox/work=2", "chromium=3", "epiphany=4", "b1=5"}},
        {"ordered: its entries first, the rest after in the list's order",
         QList<ChooserEntry>{{"epiphany"}, {"firefox", "work"}},
         {"epiphany=1", "firefox/work=2", "firefox=3", "chromium=4", "b1=5"}},
        {"hidden entries are left out and give their digit on",
         QList<ChooserEntry>{{"firefox", {}, true}, {"chromium"}},
         {"chromium=1", "firefox/work=2", "epiphany=3", "b1=4", "b2=5"}},
        {"own keys, and the digits they claim are skipped",
         QList<ChooserEntry>{{"chromium", {}, false, "c"}, {"epiphany", {}, false, "1"}, {"firefox"}},
         {"chromium=c", "epiphany=1", "firefox=2", "firefox/work=3", "b1=4"}},
        {"what is no longer found is passed over",
         QList<ChooserEntry>{{"gone"}, {"firefox", "old"}, {"chromium", {}, false, "x"}},
         {"chromium=x", "firefox=1", "firefox/work=2", "epiphany=3", "b1=4"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<ChooserButton> buttons = arrangeChooser(found, c.arrangement);
        EXPECT_EQ(describe(buttons).mid(0, 5), c.buttons);
        // Every target found and not hidden has its button, once.
        const QList<ChooserEntry> entries = c.arrangement.value_or(QList<ChooserEntry>());
        // The sum below holds only while each hidden entry names a target that is in the list of
        // those found. A row that hides a browser no longer there would need it counted
        // differently.
        const qsizetype hidden = std::count_if(entries.begin(), entries.end(), [](const ChooserEntry &entry) { return entry.hidden; });
        EXPECT_EQ(buttons.size(), found.size() - hidden);
    }
    // Beyond nine digits the buttons have no key.
    const QList<ChooserButton> all = arrangeChooser(found, std::nullopt);
    // Index 8 is b5, the ninth button. b6 at index 9 and b8 at index 11 get no key, and there is
    // no fall back to 0 or to letters.
    EXPECT_EQ(all.at(8).key, "9");
    EXPECT_EQ(all.at(9).key, QString());
    EXPECT_EQ(all.at(11).key, QString());
}

// What is encoded must decode to equal entries, and one wrong entry makes the decoder return
// nothing at all instead of the entries that were good.
TEST(ChooserArrangement, StoredEntriesReadBackAndWrongOnesAreRefusedWhole)
{
    // One entry with every text field set, one that is only hidden, and one with nothing but its
    // browser, to show which fields are written.
    const QList<ChooserEntry> entries{{"firefox", "x7k2.Work", false, "w"}, {"chromium", {}, true}, {"epiphany"}};
    const std::optional<QByteArray> bytes = encodeChooserEntries(entries);
    ASSERT_TRUE(bytes);
    // Fields at their default are left out: hidden appears only when true, profile and key only
    // when not empty. The bytes are compared exactly, so the order of the fields counts too.
    EXPECT_EQ(*bytes, QByteArray(R"([{"browserBundleID":"firefox","browserProfile":"x7k2.Work","key":"w"},)"
                                 R"({"browserBundleID":"chromium","hidden":true},{"browserBundleID":"epiphany"}])"));
    EXPECT_EQ(decodeChooserEntries(*bytes), entries);
    // Keys are folded to lower case on reading, which is also why k and K below count as the same
    // key.
    EXPECT_EQ(decodeChooserEntries(R"([{"browserBundleID":"a","key":"Q"}])")->first().key, "q");
    // An empty list is a valid result and differs from the missing value that stands for a
    // refusal.
    EXPECT_EQ(decodeChooserEntries("[]"), QList<ChooserEntry>{});
    // A profile of the same browser is a target of its own.
    EXPECT_TRUE(decodeChooserEntries(R"([{"browserBundleID":"a"},{"browserBundleID":"a","browserProfile":"p"}])"));

    struct Case {
        const char *what;
        QByteArray json;
    };
    // In the last rows each entry is fine alone and the two clash. A target is known by browser
    // and profile, so a different hidden flag does not make the second one another target.
    const Case cases[] = {
        {"not JSON", "[{"},
        {"an object", R"({"browserBundleID":"a"})"},
        {"an entry that is a text", R"(["firefox"])"},
        {"no browser", R"([{"key":"a"}])"},
        {"an empty browser", R"([{"browserBundleID":""}])"},
        {"a profile that is a number", R"([{"browserBundleID":"a","browserProfile":1}])"},
        {"hidden as text", R"([{"browserBundleID":"a","hidden":"yes"}])"},
        {"a key of two letters", R"([{"browserBundleID":"a","key":"ab"}])"},
        {"a key that is no letter or digit", R"([{"browserBundleID":"a","key":"-"}])"},
        {"a key that is not ASCII", R"([{"browserBundleID":"a","key":"é"}])"},
        {"a key taken twice", R"([{"browserBundleID":"a","key":"k"},{"browserBundleID":"b","key":"K"}])"},
        {"a target listed twice", R"([{"browserBundleID":"a"},{"browserBundleID":"a","hidden":true}])"},
        {"a bundle id with a line break", R"([{"browserBundleID":"a\nb"}])"},
        {"null", "null"},
    };
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(decodeChooserEntries(c.json, &error)) << c.what;
        // A refusal without a message would leave the caller nothing to report, so both are
        // required.
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
    // 0xD800 is half of a surrogate pair and has no UTF-8 form. Encoding must fail, since the id
    // could not be read back as it was.
    EXPECT_FALSE(encodeChooserEntries({{QString(QChar(0xD800))}}));
}

// keyAskTargets takes only keys from the arrangement. Its order and its hidden flags do not apply
// to targets that a rule names itself.
TEST(ChooserArrangement, ARulesTargetsKeepTheRulesOrderAndTakeTheUsersKeys)
{
    // The third field means hidden in these entries, but private in the rule targets below,
    // although both are written the same way.
    const QList<ChooserEntry> arrangement{
        {"firefox", {}, true, "f"}, {"firefox", "work", false, "1"}, {"chromium", {}, false, "c"}, {"epiphany"}};
    struct Case {
        const char *what;
        QList<RuleTarget> targets;
        QStringList buttons;
    };
    // In the first row epiphany gets 1 although the arrangement gives that digit to firefox/work,
    // because that target is not on show. In the second it is on show, so the plain firefox skips
    // 1 and gets 2, after the private firefox before it has used up f.
    const Case cases[] = {
        {"a hidden browser is offered with its key; digits skip only the keys on show",
         {{"epiphany"}, {"firefox"}, {"chromium"}}, {"epiphany=1", "firefox=f", "chromium=c"}},
        {"the key goes to the first of a browser's targets, private or not",
         {{"firefox", {}, true}, {"firefox"}, {"firefox", "work"}}, {"firefox=f", "firefox=2", "firefox/work=1"}},
        {"a browser the arrangement does not know", {{"opera"}, {"chromium"}}, {"opera=1", "chromium=c"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<ChooserButton> buttons = keyAskTargets(c.targets, arrangement);
        EXPECT_EQ(describe(buttons), c.buttons);
        // The texts compared above leave out whether a target is private, so the targets are
        // compared whole as well.
        for (qsizetype i = 0; i < buttons.size(); ++i)
            EXPECT_EQ(buttons.at(i).target, c.targets.at(i)) << "the rule's order and targets, private ones too";
    }
    EXPECT_EQ(describe(keyAskTargets({{"firefox"}, {"chromium"}}, std::nullopt)), (QStringList{"firefox=1", "chromium=2"}));
}

// rearrange merges the rows as the user left them into the stored list. A stored entry absent from
// the rows keeps its position, and the rows fill the other positions in their new order.
TEST(ChooserArrangement, RearrangingKeepsTheEntriesOfBrowsersNotFoundInTheirPlaces)
{
    const QList<ChooserEntry> stored{{"firefox"}, {"gone", {}, false, "g"}, {"chromium", {}, true}, {"old", {}, true, "o"}};
    struct Case {
        const char *what;
        std::optional<QList<ChooserEntry>> stored;
        QList<ChooserEntry> shown;
        QList<ChooserEntry> written;
    };
    // For the swap, the stored positions are firefox, gone, chromium, old. The rows fill positions
    // 0 and 2 with chromium and firefox, while gone and old stay at 1 and 3. A row with no stored
    // position goes to the very end, after old. A row also replaces the stored settings, so
    // chromium is no longer hidden in the third case.
    const Case cases[] = {
        {"nothing stored yet: the rows as they are", std::nullopt, {{"b"}, {"a", {}, true}}, {{"b"}, {"a", {}, true}}},
        {"the rows swapped around the entry not found", stored, {{"chromium", {}, true}, {"firefox", {}, false, "f"}},
         {{"chromium", {}, true}, {"gone", {}, false, "g"}, {"firefox", {}, false, "f"}, {"old", {}, true, "o"}}},
        {"a browser new to the arrangement comes after", stored, {{"firefox"}, {"chromium"}, {"new"}},
         {{"firefox"}, {"gone", {}, false, "g"}, {"chromium"}, {"old", {}, true, "o"}, {"new"}}},
        {"a key taken by a row goes from the entry not found", stored, {{"firefox", {}, false, "g"}, {"chromium"}},
         {{"firefox", {}, false, "g"}, {"gone"}, {"chromium"}, {"old", {}, true, "o"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<ChooserEntry> written = rearrange(c.stored, c.shown);
        EXPECT_EQ(written, c.written);
        QString error;
        // The decoder refuses a key or a target used twice, so this round trip shows that the
        // merge made neither. It is the reason gone must give up g when a row takes it.
        EXPECT_TRUE(decodeChooserEntries(*encodeChooserEntries(written), &error)) << "it can be stored: " << error.toStdString();
    }
}
