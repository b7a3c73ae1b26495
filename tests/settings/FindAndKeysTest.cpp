// Finding rules, their positions, and the settings window's standard keys.
#include "SettingsFixture.h"

#include "settings/SettingsFooter.h"
#include "settings/StyledLabel.h"

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace {

// Gives the settings fixture browsers whose profiles have shown names unlike their ids, so that a
// search for a shown name can be told from a search for what the rule stores.
class FindAndKeysTest : public SettingsViewTest {
protected:
    void SetUp() override
    {
        // The base goes first, so that the browsers set below are the ones that stand.
        SettingsViewTest::SetUp();
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.profiles = {{"x7k2.Work", "Work"}, {"ab12.default-release", "Personal"}};
        browsers.setBrowsers({{"org.chromium.Chromium", "Chromium", {}}, firefox});
    }

    // Rules with something to find in each of the fields a search looks at.
    QList<Rule> findableRules()
    {
        // The rule stores only the profile's id. "Personal" is in none of its texts, so a search
        // for that word can find it only through the detector's profile list.
        Rule personal = makeRule("Shopping", "shop.example", Rule::MatchType::domain, "org.mozilla.firefox");
        personal.browserProfile = QStringLiteral("ab12.default-release");
        Rule work = makeRule("Work sites", "wiki.corp.example", Rule::MatchType::contains, "org.mozilla.firefox");
        work.browserProfile = QStringLiteral("x7k2.Work");
        // The order fixes the positions the tests expect: Code is 1, Shopping 2, the unnamed regex
        // 3, Mail 4 and Work sites 5. Mail has no pattern and the regex no name, so a search also
        // meets empty fields.
        return {makeRule("Code", "github.com", Rule::MatchType::domain, "org.chromium.Chromium"), personal,
                makeRule("", "^https://zürich\\.example/", Rule::MatchType::regex, "org.mozilla.firefox"),
                makeRule("Mail", "", Rule::MatchType::contains, "org.chromium.Chromium", "org.mozilla.Thunderbird"),
                work};
    }

    // What the list shows: each row's position and title, in order.
    QStringList shown()
    {
        QStringList out;
        // A row the search leaves out may still be among rows(), so visibility decides. The
        // position is that in the whole list, so "2 Shopping" may be followed by "5 Work sites".
        for (RuleRow *row : rows()) {
            if (row->isVisible())
                out << row->positionText() + u' ' + row->titleText();
        }
        return out;
    }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go where the keyboard focus is, as a user's would. The window takes them when
        // nothing has the focus.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(key), modifiers);
        settle();
    }
};

} // namespace

TEST_F(FindAndKeysTest, TheSearchKeepsTheOrderAndLooksAtEveryFieldTheRowShows)
{
    open(findableRules());
    struct Case {
        const char *search;
        QStringList shown;
    };
    // The words of a search may match in different fields: "firefox example" finds Shopping by its
    // browser's name and its pattern shop.example, while Code has neither word.
    const Case cases[] = {
        {"", {"1 Code", "2 Shopping", "3 ^https://zürich\\.example/", "4 Mail", "5 Work sites"}},
        {"WORK", {"5 Work sites"}},                        // a name, and a profile, in any case
        {"github", {"1 Code"}},                            // a pattern
        {"chromium", {"1 Code", "4 Mail"}},                // a browser's name
        {"org.chromium", {"1 Code", "4 Mail"}},            // and its id
        {"personal", {"2 Shopping"}},                      // a profile's name
        {"thunderbird", {"4 Mail"}},                       // the source application
        {"firefox example", {"2 Shopping", "3 ^https://zürich\\.example/", "5 Work sites"}}, // every word
        {"zurich", {"3 ^https://zürich\\.example/"}},      // accents aside
        {"regex", {}},                                     // the kind of match is no text of the rule
    };
    for (const Case &c : cases) {
        view->searchField()->setText(QString::fromUtf8(c.search));
        settle();
        EXPECT_EQ(shown(), c.shown) << c.search;
        // findChild also finds hidden widgets, so the notice has to exist while rules are shown.
        // It must be visible just when no row is.
        const QWidget *nothing = view->rulesList()->findChild<QWidget *>(QStringLiteral("nothingFound"));
        EXPECT_EQ(nothing->isVisible(), c.shown.isEmpty()) << c.search;
    }
}

TEST_F(FindAndKeysTest, UnderASearchKeysSelectAndMoveAmongTheRulesFound)
{
    open(findableRules());
    view->searchField()->setText(QStringLiteral("firefox"));
    settle();
    ASSERT_EQ(shown(), (QStringList{"2 Shopping", "3 ^https://zürich\\.example/", "5 Work sites"}));
    view->rulesList()->setFocus();
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(state().selectedRuleIDs().size(), 3) << "only the rules found";

    // Alt+Up moves the current rule (the last found) past the rule found before it, not just
    // past the hidden one right above it.
    press(Qt::Key_Up, Qt::AltModifier);
    // order() joins the names, and the unnamed rule adds nothing to them, so this alone cannot
    // tell where it went. The positions below do: Work sites went from 5 to 3 and the unnamed rule
    // from 3 to 4. Though three rules are selected, only the current one moves.
    EXPECT_EQ(order(), "CodeShoppingWork sitesMail") << "Work sites took the place of the unnamed rule";
    EXPECT_EQ(shown(), (QStringList{"2 Shopping", "3 Work sites", "4 ^https://zürich\\.example/"}));
}

TEST_F(FindAndKeysTest, EachRowShowsItsPositionAndAnUnnamedRuleItsPatternOnce)
{
    // Twelve rules give positions of one digit and of two, which must take the same width.
    open(numberedRules(12));
    const Rule first = store.rules().at(0);
    const Rule tenth = store.rules().at(9);
    ASSERT_NE(rowOf(first), nullptr);
    EXPECT_EQ(rowOf(first)->positionText(), "1");
    // Taken as a number before scrolling, so the comparison below does not need the first row's
    // widget any more.
    const int firstWidth = rowOf(first)->findChild<QWidget *>(QStringLiteral("rulePosition"))->width();
    view->rulesList()->scrollToRule(tenth.id);
    settle();
    ASSERT_NE(rowOf(tenth), nullptr);
    EXPECT_EQ(rowOf(tenth)->positionText(), "10");
    EXPECT_EQ(rowOf(tenth)->findChild<QWidget *>(QStringLiteral("rulePosition"))->width(), firstWidth)
        << "the numbers line up";

    const Rule unnamed = makeRule("", "github.com", Rule::MatchType::domain);
    store.setRules({unnamed});
    settle();
    EXPECT_EQ(rows().at(0)->titleText(), "github.com");
    // The title is the pattern already, so the details start with the kind of match.
    EXPECT_EQ(rows().at(0)->detailTexts(), (QStringList{"Domain", "→", "Firefox"}));
}

TEST_F(FindAndKeysTest, StandardKeysOfTheWindow)
{
    open(numberedRules(3));
    int helps = 0;
    // Replaces what F1 opens with a counter, so no manual is opened by the test.
    view->setHelpOpener([&helps] { ++helps; });
    view->rulesList()->setFocus();

    press(Qt::Key_F1);
    EXPECT_EQ(helps, 1) << "F1 opens the manual";

    view->showPage(SettingsView::Page::preferences);
    settle();
    // The search field is on the rules page, so the key has to change the page before it can give
    // the field the focus.
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(view->page(), SettingsView::Page::rules);
    EXPECT_TRUE(view->searchField()->hasFocus()) << "Ctrl+F";
    QTest::keyClicks(view->searchField(), QStringLiteral("2"));
    settle();
    // The rule named 2 is at position 3. The rule at position 2 is named 1 and is not found, so
    // the position is no text to search.
    EXPECT_EQ(shown(), QStringList{"3 2"});
    press(Qt::Key_Escape);
    EXPECT_TRUE(view->searchField()->text().isEmpty()) << "Escape empties the search first";
    EXPECT_TRUE(window->isVisible());
    press(Qt::Key_Down);
    EXPECT_TRUE(view->rulesList()->hasFocus()) << "Down goes on to the rules";
    EXPECT_EQ(state().selectedRuleID(), store.rules().at(0).id);

    // Acts on the rule that Down has just selected, the first, which leaves 1 and 2.
    press(Qt::Key_Delete);
    EXPECT_EQ(order(), "12");

    press(Qt::Key_N, Qt::ControlModifier);
    ASSERT_NE(view->sheet(), nullptr) << "Ctrl+N";
    EXPECT_EQ(view->sheet()->focusWidget(), view->sheetEditor()->patternEditor())
        << "the editor opens in the pattern";
    // Closed before the next part, so that the sheet found there is the one opened for editing.
    view->sheetEditor()->cancel();
    settle();

    state().setEditingRule(store.rules().at(0));
    settle();
    ASSERT_NE(view->sheet(), nullptr);
    EXPECT_EQ(view->sheet()->focusWidget(), view->sheetEditor()->patternEditor()) << "editing too";
    view->sheetEditor()->cancel();
    settle();

    for (const auto &[key, modifiers] : {std::pair{Qt::Key_W, Qt::ControlModifier}, std::pair{Qt::Key_Escape, Qt::NoModifier}}) {
        // Each pass ends with the window hidden, so the next has to show it again. It must be
        // active before the key is pressed, since press() asks the application for its focus
        // widget. The search is empty by now, so Escape closes the window instead of clearing the
        // field.
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view->rulesList()->setFocus();
        press(key, modifiers);
        EXPECT_FALSE(window->isVisible()) << QKeySequence(key | modifiers).toString().toStdString();
    }
}
