/*
 * Builds the panel's view over the fixture's shared stores and checks what its widgets show and
 * do. A test usually fills the stores, makes a view and finds child widgets by object name, so
 * renaming a widget in the view breaks the lookups here. The view also follows later changes to
 * the stores, which some tests make while it exists. Tests that depend on sizes, clicks or
 * visibility call show() first, because a view fresh from makeView() has not been laid out or
 * shown.
 */
#include "menubar/MenuBarView.h"
#include "menubar/MenuButton.h"
#include "menubar/PanelWindow.h"
#include "menubar/StatusDot.h"
#include "MenuBarFixture.h"
#include "ui/Announcer.h"
#include "ui/ElidedLabel.h"
#include "ui/Style.h"

#include <QGraphicsOpacityEffect>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Style::Tone;

// Takes the colour from Style with a default palette, so the expectations follow the style instead
// of repeating colour values.
QColor tint(Tone which)
{
    return Style::color(which, QPalette());
}

// Searches all levels below root. A missing label gives an empty list, while a label without text
// gives a list holding one empty string, so comparing with an empty list proves that the label
// does not exist.
QStringList texts(const QWidget *root, const QString &name)
{
    QStringList out;
    for (const ElidedLabel *label : root->findChildren<ElidedLabel *>(name))
        out.append(label->text());
    return out;
}

qreal opacity(const QWidget *row)
{
    // The cast gives null when the row has no effect or one of another kind; either way the row
    // counts as fully opaque.
    const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(row->graphicsEffect());
    return effect ? effect->opacity() : 1.0;
}

// GoogleTest makes a new object for each test, so the stores and both call counters start afresh.
// The views are locals of the test bodies and are gone before the fixture they refer to.
class ViewTest : public ::testing::Test {
protected:
    MenuBarFixture f;
    int settingsCalls = 0;
    int quitCalls = 0;

    std::unique_ptr<MenuBarView> makeView()
    {
        // Gives two actions and leaves out the one for recent links, so views made here have no
        // button leading there.
        return std::make_unique<MenuBarView>(
            f.services, MenuBarActions{[this] { ++settingsCalls; }, [this] { ++quitCalls; }});
    }
    // Lays the view out at its fitting size and shows it, as the panel does.
    static void show(MenuBarView &view)
    {
        view.resize(fittingSize(view));
        view.show();
        // ASSERT_TRUE needs a function returning void, and its failure leaves only show(), not the
        // test that called it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    // Callers index the result and compare it with the rule list, so the rows have to be found in
    // display order.
    static QList<QWidget *> rows(const QWidget &view)
    {
        return view.findChildren<QWidget *>(QStringLiteral("ruleRow"));
    }
};

TEST_F(ViewTest, StatusDotIsGreenOnlyWhenSomeRuleIsEnabled)
{
    QList<Rule> oneOfTwo = numberedRules(2);
    oneOfTwo[0].isEnabled = false;
    QList<Rule> allOff = numberedRules(3);
    for (Rule &rule : allOff)
        rule.isEnabled = false;
    // No rules at all and three rules switched off both give orange; one enabled rule out of two
    // is enough for green.
    const std::pair<QList<Rule>, Tone> cases[] = {
        {{}, Tone::orange}, {allOff, Tone::orange}, {oneOfTwo, Tone::green}};
    for (const auto &[rules, expected] : cases) {
        SCOPED_TRACE(testing::Message() << rules.size() << " rules");
        f.store.setRules(rules);
        const auto view = makeView();
        const auto *dot = view->findChild<StatusDot *>(QStringLiteral("statusDot"));
        // A plain expectation with continue lets the remaining cases run, where an assertion would
        // end the whole test.
        EXPECT_TRUE(dot);
        if (!dot)
            continue;
        EXPECT_EQ(dot->color(), tint(expected));
        EXPECT_EQ(dot->width(), 8);
    }
}

TEST_F(ViewTest, ListsTheFirstEightRulesInOrderAndCountsTheRest)
{
    struct Case {
        int rules;
        int rows;
        const char *more;
    };
    // With 9 rules the view has 8 rows and counts 9 - 8 = 1 more. A null text means that the label
    // must be absent, not merely empty.
    const Case cases[] = {{0, 0, nullptr}, {1, 1, nullptr}, {8, 8, nullptr},
                          {9, 8, "+ 1 more in Settings"}, {11, 8, "+ 3 more in Settings"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rules << " rules");
        f.store.setRules(numberedRules(c.rules));
        const auto view = makeView();
        const QList<QWidget *> shown = rows(*view);
        EXPECT_EQ(shown.size(), c.rows);
        // The smaller of the two counts keeps the index in range when the view made fewer rows
        // than expected.
        for (int i = 0; i < std::min<int>(c.rows, int(shown.size())); ++i) {
            // The id ties a row to its rule in the store, so a row in the wrong place fails even
            // if its title looks right.
            EXPECT_EQ(shown[i]->property("ruleId").toUuid(), f.store.rules()[i].id);
            EXPECT_EQ(texts(shown[i], "ruleTitle"), QStringList{QStringLiteral("Rule %1").arg(i + 1)});
        }
        EXPECT_EQ(texts(view.get(), "moreRules"),
                  c.more ? QStringList{QString::fromUtf8(c.more)} : QStringList{});
        EXPECT_EQ(texts(view.get(), "noRules"),
                  c.rules == 0 ? QStringList{"No rules — open Settings to add one."} : QStringList{});
    }
}

TEST_F(ViewTest, RowShowsTitleSourceAppAndBrowserByTheirDisplayNames)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", "/f"};
    firefox.profiles = {{"x7k2.Work", "Work"}};
    // The second id equals the last part of the first, so the names come out right only if ids are
    // compared whole.
    f.detector.setBrowsers({firefox, {"firefox", "Other Firefox", "/g"}});
    f.appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird Mail", "/t"}});
    Rule work = makeRule("Work", "corp", "org.mozilla.firefox");
    work.browserProfile = QStringLiteral("x7k2.Work");
    work.privateWindow = true;
    // The copy keeps the browser, profile and private flag of work, yet its expected line uses
    // none of them by themselves: the list of targets takes their place. That line also puts
    // Firefox · Work first, though the rule lists it second.
    Rule asking = work;
    asking.askAmong = QList<RuleTarget>{{"firefox", {}, true}, {"org.mozilla.firefox", "x7k2.Work"}};
    struct Case {
        Rule rule;
        QStringList title;
        QStringList app; // empty: no badge at all
        QStringList browser;
    };
    // An id that no detector knows is shown by its last dotted part: com.tinyspeck.slackmacgap
    // becomes slackmacgap, and nodots stays whole. A source app that is set but empty gives no
    // badge, just like one that is not set. An empty browser id leaves the bare arrow.
    const Case cases[] = {
        {makeRule("Mail", "", "org.mozilla.firefox", true, QString("org.mozilla.Thunderbird")),
         {"Mail"}, {"Thunderbird Mail"}, {"→ Firefox"}},
        {makeRule("", "", "com.vivaldi.Vivaldi", true, QString("com.tinyspeck.slackmacgap")),
         {"App Rule"}, {"slackmacgap"}, {"→ Vivaldi"}},
        {makeRule("", "jira", "nodots"), {"jira"}, {}, {"→ nodots"}},
        {makeRule("Empty source", "x", "", true, QString("")), {"Empty source"}, {}, {"→ "}},
        {work, {"Work"}, {}, {"→ Firefox · Work · Private"}},
        {asking, {"Work"}, {}, {"→ asks among Firefox · Work, Other Firefox · Private"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString(c.rule.name + u'|' + c.rule.pattern).toStdString());
        f.store.setRules({c.rule});
        const auto view = makeView();
        EXPECT_EQ(rows(*view).size(), 1);
        // Without a row, first() on the empty list would be invalid, so the case stops here and
        // the next one runs.
        if (rows(*view).isEmpty())
            continue;
        const QWidget *row = rows(*view).first();
        EXPECT_EQ(texts(row, "ruleTitle"), c.title);
        EXPECT_EQ(texts(row, "appName"), c.app);
        EXPECT_EQ(row->findChildren<QWidget *>("appBadge").size(), c.app.size());
        EXPECT_EQ(texts(row, "browser"), c.browser);
    }
}

// A rule whose browser is not installed, or whose expression does not compile, says so in its
// row: the browser with a warning and "not installed", the expression with a warning and the
// editor's error as the row's tooltip.
TEST_F(ViewTest, RowsMarkABrowserThatIsNotInstalledAndAnExpressionThatDoesNotCompile)
{
    f.detector.setBrowsers({{"org.mozilla.firefox", "Firefox", "/f"}});
    // The bounds are reversed, 3 before 1, which makes the expression invalid.
    Rule broken = makeRule("Broken", "a{3,1}", "org.mozilla.firefox");
    broken.matchType = Rule::MatchType::regex;
    f.store.setRules({makeRule("Gone", "x", "com.vivaldi.Vivaldi"), broken, makeRule("Fine", "y", "org.mozilla.firefox")});
    const auto view = makeView();
    ASSERT_EQ(rows(*view).size(), 3);
    const QWidget *gone = rows(*view).at(0), *bad = rows(*view).at(1), *fine = rows(*view).at(2);
    EXPECT_EQ(texts(gone, "browser"), QStringList{"→ Vivaldi"});
    EXPECT_EQ(texts(gone, "notInstalled"), QStringList{"not installed"});
    EXPECT_EQ(gone->findChildren<QWidget *>("browserMissing").size(), 1);
    EXPECT_EQ(bad->findChildren<QWidget *>("patternError").size(), 1);
    // The message quotes a{3, the part of the pattern before the comma, and not the whole a{3,1}.
    // What follows the quote is left unchecked.
    EXPECT_TRUE(bad->toolTip().startsWith("Invalid regex 'a{3'"));
    // The two marks are independent: this rule's browser is installed, so the row carries just the
    // pattern mark.
    EXPECT_TRUE(texts(bad, "notInstalled").isEmpty());
    for (const char *mark : {"browserMissing", "patternError"})
        EXPECT_TRUE(fine->findChildren<QWidget *>(mark).isEmpty()) << mark;
    EXPECT_TRUE(fine->toolTip().isEmpty());
}

TEST_F(ViewTest, DisabledRowsAreFadedWithAGrayDot)
{
    QList<Rule> rules = numberedRules(2);
    rules[1].isEnabled = false;
    f.store.setRules(rules);
    const auto view = makeView();
    const QList<QWidget *> shown = rows(*view);
    ASSERT_EQ(shown.size(), 2);
    // The gray dot is half transparent by itself and the row's effect fades it again, so on screen
    // it has 0.4 * 0.5 = 0.2 of full strength. Colour comparison includes the alpha, so the
    // expected colour needs it too.
    QColor halfGray = tint(Tone::gray);
    halfGray.setAlphaF(0.5);
    const std::pair<qreal, QColor> expected[] = {{1.0, tint(Tone::green)}, {0.4, halfGray}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(opacity(shown[i]), expected[i].first) << i;
        const auto *dot = shown[i]->findChild<StatusDot *>("ruleDot");
        ASSERT_TRUE(dot);
        EXPECT_EQ(dot->color(), expected[i].second) << i;
        EXPECT_EQ(dot->width(), 6);
    }
}

TEST_F(ViewTest, DebugSectionShowsTheLastDecisionOnlyInDebugMode)
{
    // One state of the debug section. An event left unset means that nothing has been routed, and
    // windowSource is empty unless a case names where the front window is learned from.
    struct Case {
        const char *what;
        bool debug;
        std::optional<InterceptDebugEvent> event;
        int dividers;
        QStringList lines; // every debug-section text, top to bottom
        QString windowSource = {};
    };
    const InterceptDebugEvent noSource{"https://example.com/a", {}, "No match; opened in fallback firefox"};
    const InterceptDebugEvent twoSources{"https://example.com/b", {"org.gnome.Evolution", "firefox"},
                                         "Matched rule 1 → firefox"};
    const InterceptDebugEvent unwrapped{"https://github.com/zorvet", {}, "Matched rule -> chromium",
                                        "https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2Fzorvet"};
    // Two dividers are there in each case. A last link adds one and debug mode adds another, so
    // off with a link gives 3, on with a link gives 4 and on without a link gives 3.
    const Case cases[] = {
        // A last link has a line of its own above the debug section, with a divider.
        {"off", false, twoSources, 3, {}},
        {"on, unwrapped", true, unwrapped, 4,
         {"Last Intercept", unwrapped.decision, "Source: unknown", "Sources: sender only, no window in front is known",
          unwrapped.url, "Unwrapped from eur01.safelinks.protection.outlook.com"}},
        {"on, nothing routed yet", true, std::nullopt, 3, {"Last Intercept", "No URLs intercepted yet."}},
        {"on, no source", true, noSource, 4,
         {"Last Intercept", noSource.decision, "Source: unknown", "Sources: sender only, no window in front is known",
          noSource.url}},
        {"on, two sources, windows from sway", true, twoSources, 4,
         {"Last Intercept", twoSources.decision, "Source: org.gnome.Evolution, firefox",
          "Sources: sender, last active and front window (sway)", twoSources.url},
         "sway"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InterceptDebugStore debugStore; // a fresh one, so that "nothing routed yet" holds
        if (c.event)
            debugStore.setLastEvent(*c.event);
        f.store.setDebugModeEnabled(c.debug);
        // The services are put together by hand so that the view gets this case's own event store
        // and window source. The store is declared before the view and therefore outlives it.
        MenuBarView view({f.store, f.routed, f.detector, f.appDetector, debugStore, nullptr, c.windowSource}, {});
        EXPECT_EQ(view.findChildren<QWidget *>("divider").size(), c.dividers);
        const QWidget *panel = view.findChild<QWidget *>("debugPanel");
        EXPECT_EQ(panel != nullptr, c.debug);
        QStringList lines;
        if (panel) {
            // Takes the labels whatever their names, so an extra or misplaced line fails the
            // comparison as well as a missing one.
            for (const ElidedLabel *label : panel->findChildren<ElidedLabel *>())
                lines.append(label->text());
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(ViewTest, LongTextsKeepToTheirLineLimits)
{
    // This makes 20 + 20 * 23 = 480 characters, too long for the two lines a link may take.
    const QString longUrl = "https://example.com/" + QString("very-long-path-segment/").repeated(20);
    f.store.setDebugModeEnabled(true);
    f.debugStore.setLastEvent({longUrl, {}, "Matched rule 3 (" + QString("pattern ").repeated(20) + ")"});
    QList<Rule> rules{makeRule(QString("A very long rule name ").repeated(6), "", "firefox")};
    f.store.setRules(rules);
    auto view = makeView();
    // Label widths are settled by the layout, so the lines can be measured only after this.
    show(*view);
    struct Case {
        const char *name;
        qsizetype lines;
    };
    for (const Case &c : {Case{"decision", 1}, Case{"url", 2}, Case{"ruleTitle", 1}, Case{"source", 1}}) {
        SCOPED_TRACE(c.name);
        const auto *label = view->findChild<ElidedLabel *>(c.name);
        EXPECT_TRUE(label);
        if (!label)
            continue;
        const QStringList shown = label->shownLines(label->width());
        EXPECT_EQ(shown.size(), c.lines) << c.name;
        EXPECT_LE(label->width(), view->mostWidth() - 24) << c.name;
        for (const QString &line : shown)
            EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->width()) << c.name;
        // The source line is short enough to fit, so it is the one that must not be expected to
        // end in an ellipsis.
        if (label->text() != "Source: unknown") {
            EXPECT_TRUE(shown.last().endsWith(QChar(0x2026))) << c.name;
        }
        // A label lower than the height its width calls for would cut off its last line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << c.name;
    }
}

TEST_F(ViewTest, RedrawsAtOnceWhenASharedObjectChanges)
{
    // Neither detector knows these two ids yet, so the first two cases can watch the display names
    // arrive.
    f.store.setRules({makeRule("Mail", "", "org.mozilla.firefox", true, QString("org.mozilla.Thunderbird"))});
    const auto view = makeView();
    struct Case {
        const char *what;
        std::function<void()> change;
        std::function<bool()> shows;
    };
    // The cases share one view and build on each other, so their order matters. The debug mode
    // case needs a store without an event, and the last event case needs debug mode on, because
    // the decision is shown in the debug section.
    const Case cases[] = {
        {"browser list", [&] { f.detector.setBrowsers({{"org.mozilla.firefox", "Firefox", "/f"}}); },
         [&] { return texts(view.get(), "browser") == QStringList{"→ Firefox"}; }},
        {"app list", [&] { f.appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird Mail", "/t"}}); },
         [&] { return texts(view.get(), "appName") == QStringList{"Thunderbird Mail"}; }},
        {"rules", [&] { f.store.add(makeRule("Second", "", "firefox")); },
         [&] { return rows(*view).size() == 2; }},
        {"debug mode", [&] { f.store.setDebugModeEnabled(true); },
         [&] { return texts(view.get(), "noEvents").size() == 1; }},
        {"last event", [&] { f.debugStore.setLastEvent({"https://a.example", {}, "Decided"}); },
         [&] { return texts(view.get(), "decision") == QStringList{"Decided"}; }},
    };
    for (const Case &c : cases) {
        // Checking before the change proves that the change itself brings the new text.
        EXPECT_FALSE(c.shows()) << c.what;
        c.change();
        // No event loop runs between the change and this check, so a redraw put off to a later
        // turn would fail. The lambdas look the widgets up anew, since a redraw may replace them.
        EXPECT_TRUE(c.shows()) << c.what;
    }
}

TEST_F(ViewTest, ButtonsCallTheirActionsFromAnywhereInTheirRectangle)
{
    const auto view = makeView();
    show(*view);
    const QList<MenuButton *> buttons = view->findChildren<MenuButton *>();
    // Two buttons is the count for a view without a link and without the recent links action; the
    // positions below rely on Settings coming before Quit.
    ASSERT_EQ(buttons.size(), 2);
    EXPECT_EQ(buttons[0]->text(), "Settings…");
    EXPECT_EQ(buttons[1]->text(), "Quit Pathwick");
    for (MenuButton *button : buttons) {
        EXPECT_EQ(button->width(), view->width());
        // The content is at least 16 high and 14 is added to it: a font 12 high gives 30, one 20
        // high gives 34.
        EXPECT_EQ(button->height(), std::max(16, button->fontMetrics().height()) + 14);
    }
    // The clicks land near the edges, away from the text, so a button that reacted only on its
    // label would fail. Both counters are read after each click to show that the other action
    // stayed quiet.
    QTest::mouseClick(buttons[0], Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(settingsCalls, 1);
    EXPECT_EQ(quitCalls, 0);
    QTest::mouseClick(buttons[1], Qt::LeftButton, {}, QPoint(buttons[1]->width() - 3, buttons[1]->height() / 2));
    EXPECT_EQ(quitCalls, 1);
    EXPECT_EQ(settingsCalls, 1);

    // By keyboard, Return or Enter presses the focused button.
    QTest::keyClick(buttons[0], Qt::Key_Return);
    EXPECT_EQ(settingsCalls, 2);
    // Enter on the keypad arrives with this modifier set, so the button must accept the key in
    // spite of it.
    QTest::keyClick(buttons[1], Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(quitCalls, 2);
}

} // namespace

TEST_F(ViewTest, TheLastLinkIsOneLineInPlainWordsWithoutDebugModeAndTheDotSaysWhatItMeans)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", "/f"};
    firefox.profiles = {{"x7k2.Work", "Work"}};
    f.detector.setBrowsers({firefox});
    f.appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird", "/t"}});
    f.store.setDebugModeEnabled(false);
    // The second rule is disabled, which gives the "1 of 2 rules on" expected of the dot.
    f.store.setRules({makeRule("Mail", "", "org.mozilla.firefox"), makeRule("Off", "", "org.mozilla.firefox", false)});
    {
        // The block ends this first view before a link is recorded, so the next one meets the link
        // when it is built.
        const auto view = makeView();
        EXPECT_TRUE(texts(view.get(), "lastLinkLine").isEmpty()) << "no link yet, no line";
        EXPECT_EQ(view->findChild<QWidget *>("statusDot")->toolTip(), "1 of 2 rules on");
    }
    f.debugStore.setLastEvent({"https://github.com/zorvet/pathwick", {"org.mozilla.Thunderbird"}, "Matched rule -> x", {},
                               "org.mozilla.firefox", "x7k2.Work"});
    const auto view = makeView();
    EXPECT_EQ(texts(view.get(), "lastLinkLine"), QStringList{"github.com → Firefox · Work, from Thunderbird, just now"});
    // The line itself names just the host; the whole link is kept in the tooltip.
    EXPECT_EQ(view->findChild<QWidget *>("lastLinkLine")->toolTip(), "https://github.com/zorvet/pathwick");
    EXPECT_EQ(view->findChild<QWidget *>("debugPanel"), nullptr) << "the details only in Debug Mode";
    EXPECT_EQ(view->findChild<QWidget *>("openRecentLinks"), nullptr) << "none where the window has no recent links";

    // Where it has them, the last link leads there.
    int recentCalls = 0;
    // Filling in the third action is what makes the recent links button appear, as the view above,
    // with the same link and two actions, has none.
    MenuBarView withRecent(f.services, MenuBarActions{[this] { ++settingsCalls; }, [this] { ++quitCalls; },
                                                      [&recentCalls] { ++recentCalls; }});
    auto *recent = withRecent.findChild<MenuButton *>("openRecentLinks");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->accessibleName(), "Recent Links");
    recent->click();
    EXPECT_EQ(recentCalls, 1);
    EXPECT_EQ(settingsCalls, 0);
}

TEST_F(ViewTest, ALinkOpenedWhileThePanelIsOpenIsAnnouncedAsItsLineSaysIt)
{
    f.detector.setBrowsers({{"org.mozilla.firefox", "Firefox", "/f"}});
    const auto view = makeView();
    const auto *announcer = view->findChild<Announcer *>();
    ASSERT_NE(announcer, nullptr);
    // The view exists and hears of this link but has not been shown, so its announcer has to stay
    // silent.
    f.debugStore.setLastEvent({"https://example.com/a", {}, "Matched rule -> x", {}, "org.mozilla.firefox", {}});
    EXPECT_TRUE(announcer->text().isEmpty()) << "a closed panel says nothing";
    show(*view);
    f.debugStore.setLastEvent({"https://wiki.example.org/b", {}, "Matched rule -> x", {}, "org.mozilla.firefox", {}});
    // The line is looked up after the event because it changes with it. value(0) gives an empty
    // string if there is no line, where indexing would be invalid.
    EXPECT_EQ(announcer->text(), texts(view.get(), "lastLinkLine").value(0));
    // Comparing the two texts alone would also pass if both were empty, so the start is checked
    // against the new link.
    EXPECT_TRUE(announcer->text().startsWith("wiki.example.org → Firefox")) << announcer->text().toStdString();
}
