/*
 * Checks the logic behind the rule settings without opening a window: the words a rule's row
 * shows, the messages for broken regexes, the rule editor's state and reordering by drag. The
 * first groups feed tables of input to free functions and compare the results. The editor tests
 * take a RuleEditorState through validation, the save check, the placeholder, the status line and
 * the Rule it becomes. The drag tests run one RuleDropDelegate per target row against a real
 * RulesStore; all of these delegates share the dragged id held by the fixture, and the store's
 * save signal is counted.
 */
#include "ui/RegexValidation.h"
#include "settings/RuleDropDelegate.h"
#include "settings/RuleEditorLogic.h"
#include "settings/RuleRowContent.h"
#include "storage/RulesStore.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unicode/utypes.h>

namespace {

using MatchType = Rule::MatchType;

// Each call draws a new id, so a test that refers to a rule again must keep the object. A source
// of std::nullopt means none was set; passing QString() gives a source that is set but empty.
Rule makeRule(QString name, QString pattern, MatchType type, QString browser,
              std::optional<QString> source = std::nullopt, bool enabled = true)
{
    return Rule{QUuid::createUuid(), name, pattern, type, browser, enabled, source};
}

// The editor holds its source app as a plain string, empty for none, where a Rule holds an
// optional. The name, the enabled flag and the regex error keep their defaults; tests that need
// others set them afterwards.
RuleEditorState editorState(QString pattern, QString browser, QString source = {},
                            MatchType type = MatchType::contains)
{
    RuleEditorState state;
    state.pattern = pattern;
    state.browserBundleID = browser;
    state.sourceAppBundleID = source;
    state.matchType = type;
    return state;
}

} // namespace

TEST(RuleRowContent, ShowsWhatEachKindOfRuleHas)
{
    const QList<BrowserInfo> browsers{{"org.mozilla.firefox", "Firefox", {}}};
    // Two entries share one id on purpose: the first must win, so the rows below say "Element" and
    // not "Second".
    const QList<AppInfo> apps{{"im.riot.Riot", "Element", {}}, {"im.riot.Riot", "Second", {}}};
    struct Case {
        const char *what;
        Rule rule;
        RuleRowContent expected;
    };
    // The expected fields are title, app, separator, match text, pattern, browser. The match text
    // ends in a colon only when the pattern follows it: "Domain:" for the named rule, "Domain"
    // where the pattern has already become the title. An id that is in neither list shows its last
    // dotted part, so org.sample.Viewer gives "Viewer" and org.gnome.Maps gives "Maps"; "..." has
    // no such part and is shown whole. The separator needs both an app and a match text.
    const Case cases[] = {
        {"named pattern rule", makeRule("Work", "a.com", MatchType::domain, "org.mozilla.firefox"),
         {"Work", std::nullopt, false, "Domain:", "a.com", "Firefox"}},
        {"unnamed shows its pattern as its title, and not again",
         makeRule("", "x, y", MatchType::prefix, "org.sample.Viewer"),
         {"x, y", std::nullopt, false, "Starts With", std::nullopt, "Viewer"}},
        {"unnamed from an app: the app, then the kind of match",
         makeRule("", "c.com", MatchType::domain, "org.mozilla.firefox", "im.riot.Riot"),
         {"c.com", "Element", true, "Domain", std::nullopt, "Firefox"}},
        {"app-only rule: app, arrow, browser; no separator or match",
         makeRule("", "", MatchType::regex, "org.mozilla.firefox", "im.riot.Riot"),
         {"App Rule", "Element", false, std::nullopt, std::nullopt, "Firefox"}},
        {"app and pattern are parted by the separator",
         makeRule("R", "b.com", MatchType::contains, "", "org.gnome.Maps"),
         {"R", "Maps", true, "Contains:", "b.com", ""}},
        {"an empty source is no source",
         makeRule("R", "", MatchType::contains, "...", QString()),
         {"R", std::nullopt, false, std::nullopt, std::nullopt, "..."}},
    };
    // Compared field by field, so that a failure names the field as well as the row.
    for (const Case &c : cases) {
        const RuleRowContent got = ruleRowContent(c.rule, browsers, apps);
        EXPECT_EQ(got.title, c.expected.title) << c.what;
        EXPECT_EQ(got.appName, c.expected.appName) << c.what;
        EXPECT_EQ(got.showsSeparator, c.expected.showsSeparator) << c.what;
        EXPECT_EQ(got.matchText, c.expected.matchText) << c.what;
        EXPECT_EQ(got.pattern, c.expected.pattern) << c.what;
        EXPECT_EQ(got.browserName, c.expected.browserName) << c.what;
    }
}

TEST(RuleRowContent, NamesTheProfileAfterTheBrowserMarksAPrivateWindowAndListsWhatItAsksAmong)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
    firefox.profiles = {{"x7k2.Work", "Work"}};
    const QList<BrowserInfo> browsers{firefox, {"chromium", "Chromium", {}}};
    struct Case {
        const char *browser;
        const char *profile;
        bool privateWindow;
        const char *browserName;
        std::optional<QList<RuleTarget>> askAmong = std::nullopt;
        // Follows the rule's own flag unless a row overrides it. The first row with targets does:
        // the rule is private, but when it asks, each private target carries its own word in the
        // list and the mark stays off.
        bool marked = privateWindow; // the private mark beside the whole target
    };
    // Chromium is listed first here, yet the row whose rule names Firefox with the Work profile
    // expects Firefox in front: the target of the rule's own browser and profile leads, whatever
    // the order of this list.
    const QList<RuleTarget> targets{{"chromium", {}, true}, {"org.mozilla.firefox", "x7k2.Work"}};
    // An empty list of targets counts as not asking, so that row reads just like the one after it
    // that has no list. A browser missing from the list is named by the last part of its id and
    // still gets its profile's key after it.
    const Case cases[] = {
        {"org.mozilla.firefox", "x7k2.Work", false, "Firefox · Work"},
        {"org.mozilla.firefox", "x7k2.Work", true, "asks among Firefox · Work, Chromium · Private", targets, false},
        {"chromium", "", false, "asks among Chromium · Private, Firefox · Work", targets},
        {"org.mozilla.firefox", "", true, "Firefox", QList<RuleTarget>{}, true},
        {"org.mozilla.firefox", "", true, "Firefox"},
        {"org.mozilla.firefox", "gone.Old", false, "Firefox · gone.Old"}, // the key when it is gone
        {"chromium", "Profile 1", true, "Chromium · Profile 1"},
        {"org.example.Missing", "Profile 1", false, "Missing · Profile 1"},
    };
    for (const Case &c : cases) {
        Rule rule = makeRule("R", "a.com", MatchType::contains, c.browser);
        rule.browserProfile = QString::fromUtf8(c.profile);
        rule.privateWindow = c.privateWindow;
        rule.askAmong = c.askAmong;
        const RuleRowContent got = ruleRowContent(rule, browsers, {});
        EXPECT_EQ(got.browserName, c.browserName) << c.browser << " " << c.profile;
        EXPECT_EQ(got.privateWindow, c.marked) << c.browser << " " << c.profile;
    }
}

// The text is split into patterns and each is compiled in turn; std::nullopt means that none
// failed. The position in a message counts from the start of the failing pattern, not of the whole
// text: in "ok\na(b" the error is at character 3 of 'a(b'.
TEST(RegexValidation, NamesTheFirstValueThatDoesNotCompile)
{
    struct Case {
        const char *pattern;
        std::optional<QString> expected;
    };
    // The long hint about commas belongs only to a failing pattern that was cut at a comma, such
    // as '[a' from "[a, (". The patterns cut at a line break get the short message, since no comma
    // misled anyone there. A text of blanks, commas and line breaks holds no pattern and so no
    // error, and \x2C puts a comma into an expression without splitting it.
    const Case cases[] = {
        {"^https://a\\.com/.*", std::nullopt},
        {" , \n ,", std::nullopt},
        // A bounded repetition keeps its comma; one that is broken whole is cut at its comma,
        // as the engine cuts it, and the message says where a comma separates.
        {"a{1,3}", std::nullopt},
        {"[A-Z]{2,5}, x(a,b)", std::nullopt},
        {"a{3,1}", QStringLiteral("Invalid regex 'a{3': invalid {min,max} repetition at "
                                  "character 3. A comma outside {…}, […] and (…) separates "
                                  "patterns; write \\, for a comma elsewhere in an expression.")},
        {"a{1}(", QStringLiteral("Invalid regex 'a{1}(': unbalanced parentheses at character 5")},
        {"a\\x2Cb", std::nullopt},
        {"(", QStringLiteral("Invalid regex '(': unbalanced parentheses at character 1")},
        {"ok\na(b", QStringLiteral("Invalid regex 'a(b': unbalanced parentheses at character 3")},
        {"[a, (", QStringLiteral("Invalid regex '[a': missing closing bracket at character 2. A comma "
                                "outside {…}, […] and (…) separates patterns; write \\, for a comma "
                                "elsewhere in an expression.")},
        {"fine\r\n[z-a]", QStringLiteral("Invalid regex '[z-a]': character range is out of order "
                                         "at character 4")},
        {"*a", QStringLiteral("Invalid regex '*a': syntax error at character 1")},
        {"\\p{Nope}", QStringLiteral("Invalid regex '\\p{Nope}': invalid Unicode property at "
                                     "character 8")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(regexError(QString::fromUtf8(c.pattern)), c.expected) << c.pattern;
}

TEST(RegexValidation, DescribesEveryCodeInWords)
{
    // The offset is shown as it comes, save that 0 is raised to 1, as the last of these three
    // checks shows: 6 gives "character 6" and 0 gives "character 1".
    EXPECT_EQ(regexErrorDescription(U_REGEX_MAX_LT_MIN, 6),
              "in {min,max} the maximum is less than the minimum at character 6");
    // A negative offset means that the place is unknown, and the sentence then ends without one.
    EXPECT_EQ(regexErrorDescription(U_REGEX_BAD_ESCAPE_SEQUENCE, -1),
              "unrecognized backslash escape sequence");
    // A code without a sentence of its own still says which it was.
    EXPECT_EQ(regexErrorDescription(U_ILLEGAL_ARGUMENT_ERROR, 0),
              "the expression could not be compiled (U_ILLEGAL_ARGUMENT_ERROR) at character 1");
    // ICU keeps its regex codes in one run that ends just before U_REGEX_ERROR_LIMIT. The fallback
    // wording contains the code's name, so finding "U_" in a text means that this code has no
    // sentence; an ICU with a further regex code would fail here until it gets one.
    for (int code = U_REGEX_ERROR_START; code < U_REGEX_ERROR_LIMIT; ++code)
        EXPECT_FALSE(regexErrorDescription(code, -1).contains(u"U_")) << code;
}

// validateRegex stores its result in the state and overwrites what was there, so one state can be
// validated again after each edit.
TEST(RuleEditorLogic, ValidatesOnlyRegexPatterns)
{
    RuleEditorState state = editorState("a(", "b", {}, MatchType::regex);
    validateRegex(state);
    ASSERT_TRUE(state.regexError);
    EXPECT_TRUE(state.regexError->startsWith("Invalid regex 'a(': "));

    // With the pattern gone there is nothing to compile, and the error of the call above must go
    // too, or it would keep saving disabled.
    state.pattern.clear();
    validateRegex(state);
    EXPECT_FALSE(state.regexError);

    state = editorState("a(", "b", {}, MatchType::contains);
    // Planted by hand: after a switch from regex to another kind, "a(" is plain text, and an error
    // left over from before would still block saving and fill the status line.
    state.regexError = QStringLiteral("stale");
    validateRegex(state);
    EXPECT_FALSE(state.regexError);
}

TEST(RuleEditorLogic, SaveNeedsABrowserAndAPatternOrAnAppAndNoError)
{
    struct Case {
        RuleEditorState state;
        bool disabled;
    };
    // This state has both a browser and a pattern, so neither of them can be what disables saving;
    // the stored error is.
    RuleEditorState withError = editorState("(", "b", {}, MatchType::regex);
    withError.regexError = QStringLiteral("Invalid regex");
    // The state needs a browser in every case, and beside it a pattern or a source app. An app
    // without a browser is therefore not enough, while a browser with an app is, since such a rule
    // takes all links from that app.
    const Case cases[] = {
        {editorState("", ""), true},
        {editorState("", "b"), true},
        {editorState("a.com", ""), true},
        {editorState("", "", "app"), true},
        {editorState("a.com", "b"), false},
        {editorState("", "b", "app"), false},
        // Emptiness is tested on the text as typed.
        {editorState(" , ", "b"), false},
        {withError, true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(isSaveDisabled(c.state), c.disabled)
            << c.state.pattern.toStdString() << "|" << c.state.browserBundleID.toStdString()
            << "|" << c.state.sourceAppBundleID.toStdString();
    }
}

TEST(RuleEditorLogic, PlaceholderShowsTwoExamplesOfTheKind)
{
    // Runs over all kinds of match, so a kind added without examples fails here.
    for (MatchType type : Rule::allMatchTypes) {
        SCOPED_TRACE(Rule::text(type).toStdString());
        RuleEditorState state = editorState("", "", {}, type);
        const QString text = patternPlaceholder(state);
        EXPECT_TRUE(text.startsWith("e.g.  ")) << text.toStdString();
        // "e.g.  " is six characters, two of them spaces. What follows goes through the same
        // splitting as typed patterns, so an example with a stray comma would count as more than
        // one.
        const QStringList examples = splitPatterns(text.mid(6));
        EXPECT_EQ(examples.size(), 2) << text.toStdString();
        if (type == MatchType::regex) {
            // The examples must themselves be valid input: the user may copy them into the field
            // as they are.
            EXPECT_EQ(regexError(text.mid(6)), std::nullopt);
            EXPECT_TRUE(examples.last().startsWith("^https://"));
        }
        if (type == MatchType::prefix) {
            for (const QString &example : examples)
                EXPECT_TRUE(example.startsWith("https://")) << example.toStdString();
        }
        // Only a rule with a source app may leave its pattern empty, so only then does the
        // placeholder offer it.
        state.sourceAppBundleID = QStringLiteral("app");
        EXPECT_EQ(patternPlaceholder(state), text + " — or leave empty to match all URLs");
    }
}

TEST(RuleEditorLogic, StatusLinePrefersErrorThenHelpThenAppNote)
{
    // One state gathers its fields step by step, and each line that comes up outranks the one
    // before. With nothing but a browser there is nothing to say, and the result equals a default
    // StatusLine.
    RuleEditorState state = editorState("", "b");
    EXPECT_EQ(statusLine(state), StatusLine{});
    state.sourceAppBundleID = QStringLiteral("app");
    EXPECT_EQ(statusLine(state),
              (StatusLine{StatusLine::Kind::help, "Leave empty to match all URLs from this app."}));
    // A typed pattern replaces the note about leaving it empty with the help for its kind,
    // although the source app is still set.
    state.pattern = QStringLiteral("x");
    state.matchType = MatchType::domain;
    EXPECT_EQ(statusLine(state), (StatusLine{StatusLine::Kind::help, matchHelpText(MatchType::domain)}));
    EXPECT_TRUE(matchHelpText(MatchType::domain).startsWith("Matches if the hostname exactly"));
    // The error comes out on top while the pattern and the app are both still there. statusLine
    // shows whatever error is stored, even for a domain rule, so it relies on validateRegex having
    // cleared a stale one.
    state.regexError = QStringLiteral("Invalid regex 'x': y");
    EXPECT_EQ(statusLine(state), (StatusLine{StatusLine::Kind::error, "Invalid regex 'x': y"}));
}

// No stored rule means adding: ruleToSave gives each call its own id and copies the name and
// pattern untrimmed, blanks and trailing comma included. The empty source becomes std::nullopt.
TEST(RuleEditorLogic, AddingMakesAFreshEnabledRuleWithTextsAsTyped)
{
    RuleEditorState state = editorState(" a.com ,", "org.b", {}, MatchType::prefix);
    state.name = QStringLiteral("  ");
    // Must have no effect: a rule being added is enabled whatever the state says, and only an edit
    // carries the flag over.
    state.isEnabled = false;
    const Rule first = ruleToSave(state, std::nullopt);
    const Rule second = ruleToSave(state, std::nullopt);
    EXPECT_FALSE(first.id.isNull());
    EXPECT_NE(first.id, second.id);
    EXPECT_EQ(first.name, "  ");
    EXPECT_EQ(first.pattern, " a.com ,");
    EXPECT_EQ(first.matchType, MatchType::prefix);
    EXPECT_EQ(first.browserBundleID, "org.b");
    EXPECT_TRUE(first.isEnabled);
    EXPECT_EQ(first.sourceAppBundleID, std::nullopt);
}

TEST(RuleEditorLogic, EditingKeepsTheIdAndEnabledFlagAndDropsAnEmptySource)
{
    // Stored disabled and with a source app, so that losing either on the way through the editor
    // would show.
    const Rule stored = makeRule("Old", "a.com", MatchType::domain, "org.b", "im.app", false);
    RuleEditorState state = prefilledState(stored);
    EXPECT_EQ(state.name, "Old");
    EXPECT_EQ(state.sourceAppBundleID, "im.app");
    EXPECT_FALSE(state.isEnabled);
    // Opening a rule and saving it untouched must give back an equal rule.
    EXPECT_EQ(ruleToSave(state, stored), stored);

    state.name = QStringLiteral("New");
    // Clearing the field is how the user takes the app away; the saved rule must then have no
    // source rather than an empty one.
    state.sourceAppBundleID.clear();
    const Rule saved = ruleToSave(state, stored);
    EXPECT_EQ(saved.id, stored.id);
    EXPECT_EQ(saved.name, "New");
    EXPECT_FALSE(saved.isEnabled);
    EXPECT_EQ(saved.sourceAppBundleID, std::nullopt);

    // Without a rule to edit, the editor starts from a blank state; a rule without a source app
    // fills the field with empty text.
    EXPECT_EQ(prefilledState(std::nullopt), RuleEditorState{});
    EXPECT_EQ(prefilledState(makeRule("", "", MatchType::regex, "b")).sourceAppBundleID, "");
}

namespace {

// Holds what the delegates of one list share: the store, the id being dragged and a count of
// saves. The spy is connected before SetUp fills the store, and the tests count from zero, so
// setRules must not ask for a save.
class DragTest : public ::testing::Test {
protected:
    RulesStore store;
    QSignalSpy saves{&store, &RulesStore::saveSubject};
    // The row under way, or std::nullopt while nothing is dragged. Delegates read and write it
    // through the pair of functions they are given, so clearing it in one ends the drag for all.
    std::optional<QUuid> dragged;
    Rule a = makeRule("A", "", MatchType::contains, "b"), b = makeRule("B", "", MatchType::contains, "b"),
         c = makeRule("C", "", MatchType::contains, "b"), d = makeRule("D", "", MatchType::contains, "b");

    void SetUp() override { store.setRules({a, b, c, d}); }

    // Makes the delegate of one target row. Its functions capture the fixture, so a delegate must
    // not outlive the test; they look up the dragged id when called, so a delegate can be made
    // before the drag starts.
    RuleDropDelegate delegateFor(const Rule &target)
    {
        return RuleDropDelegate(
            target.id,
            {[this] { return dragged; }, [this](const std::optional<QUuid> &id) { dragged = id; }},
            [this](const QUuid &from, const QUuid &to) { moveDraggedRule(store, from, to); });
    }

    // The names run together in list order, so the untouched store reads "ABCD".
    QString order() const
    {
        QString out;
        for (const Rule &rule : store.rules())
            out += rule.name;
        return out;
    }
};

} // namespace

// The list is rearranged while the pointer is still moving: each row entered gives its place to
// the dragged one. From ABCD, A entering B gives BACD, then entering C gives BCAD, then D gives
// BCDA.
TEST_F(DragTest, DraggingDownTakesEachTargetsPlaceLive)
{
    dragged = a.id;
    const std::pair<Rule, const char *> steps[] = {{b, "BACD"}, {c, "BCAD"}, {d, "BCDA"}};
    int expectedSaves = 0;
    for (const auto &[target, expected] : steps) {
        RuleDropDelegate delegate = delegateFor(target);
        EXPECT_TRUE(delegate.validateDrop());
        delegate.dropEntered();
        EXPECT_TRUE(delegate.dropUpdated());
        // Leaving a row does not undo its move, as the order checked next shows.
        delegate.dropExited();
        EXPECT_EQ(order(), expected);
        // One save for each row entered; the updates in between add none.
        EXPECT_EQ(saves.size(), ++expectedSaves);
        EXPECT_EQ(dragged, a.id);
    }
    // The order was final before the release, so the drop only ends the drag by clearing the id.
    EXPECT_TRUE(delegateFor(d).performDrop());
    EXPECT_EQ(dragged, std::nullopt);
    EXPECT_EQ(order(), "BCDA");
}

TEST_F(DragTest, DraggingUpLandsBeforeTheTargetAndOwnRowDoesNothing)
{
    dragged = d.id;
    // Upwards, D takes the place of B and pushes it down: ABCD becomes ADBC.
    delegateFor(b).dropEntered();
    EXPECT_EQ(order(), "ADBC");
    // After a live move the pointer often rests on the dragged row itself. Entering it must
    // neither move nor save, so the count stays at one, yet dropping there still ends the drag.
    delegateFor(d).dropEntered();
    EXPECT_EQ(order(), "ADBC");
    EXPECT_EQ(saves.size(), 1);
    EXPECT_TRUE(delegateFor(d).performDrop());
    EXPECT_EQ(dragged, std::nullopt);
}

TEST_F(DragTest, DropsThatDidNotStartFromAHandleAreRefused)
{
    // dragged is still empty here, as it is for something dragged in from elsewhere.
    RuleDropDelegate delegate = delegateFor(b);
    EXPECT_FALSE(delegate.validateDrop());
    // Called in spite of the refusal: entering must check for itself that a drag is under way.
    delegate.dropEntered();
    EXPECT_EQ(order(), "ABCD");
    EXPECT_EQ(saves.size(), 0);

    // A target that left the store meanwhile moves nothing.
    dragged = a.id;
    // The second id is in no rule. There is no place to move to, so the order stays and no save is
    // asked for.
    moveDraggedRule(store, a.id, QUuid::createUuid());
    EXPECT_EQ(order(), "ABCD");
    EXPECT_EQ(saves.size(), 0);
}

TEST(DragText, IsTheCanonicalUpperCaseId)
{
    // QUuid's own text form is lower case and in braces; the dragged text has neither.
    const QUuid id = QUuid::fromString(u"{0f8fad5b-d9cb-469f-a165-70867728950e}");
    EXPECT_EQ(dragText(id), "0F8FAD5B-D9CB-469F-A165-70867728950E");
}
