/*
 * Drives the rule editor as a user does, with clicks and keys on the add and edit sheets, and
 * compares what it shows with what ends up in the store. A sheet is opened from the window, its
 * editor is picked up, fields are filled in, and saving or cancelling closes the sheet again. The
 * editor's state decides whether saving is possible and which note, status line and placeholder
 * appear. Later tests give the browsers profiles and private windows and go on to the dialog that
 * picks several targets for one rule. Since an editor lives no longer than its sheet, it has to be
 * fetched anew after each opening.
 */
#include "SettingsFixture.h"

#include "settings/AskAmongDialog.h"
#include "support/QtPrinters.h"
#include "settings/BundlePicker.h"
#include "settings/PreferencesPage.h"
#include "settings/SegmentedControl.h"
#include "settings/SettingsFooter.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QToolButton>
#include <QWheelEvent>

namespace {

class RuleEditorTest : public SettingsViewTest {
protected:
    // Belongs to the sheet that is open and is set by attach(). Once the sheet has closed it must
    // not be used until another one has been opened.
    RuleEditorView *editor = nullptr;

    void openAddSheet()
    {
        QTest::mouseClick(view->footer()->addButton(), Qt::LeftButton);
        attach();
    }
    // The rule only serves to find its row, which must be in the list; the editor gets what the
    // store holds.
    void openEditSheet(const Rule &rule)
    {
        QTest::mouseDClick(rowOf(rule), Qt::LeftButton, {}, rowOf(rule)->rect().center());
        attach();
    }
    // Waits until the sheet is the active window, because press() sends its keys to whatever has
    // the focus. An ASSERT that fails here ends this helper alone, and the calling test goes on.
    void attach()
    {
        settle();
        editor = view->sheetEditor();
        ASSERT_NE(editor, nullptr);
        view->sheet()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(view->sheet()));
    }
    bool sheetOpen() { return view->sheet() != nullptr; }

    // Sends the signal a pick by the user sends, without opening the list. An empty identifier
    // stands for row 0, which is "Any app" or "Choose browser…". The profiles of a browser share
    // its identifier, and findData returns the first match, so this picks the browser itself.
    void choose(BundlePicker *picker, const QString &id)
    {
        const int index = id.isEmpty() ? 0 : picker->findData(id);
        ASSERT_GE(index, 0) << id.toStdString();
        Q_EMIT picker->activated(index);
    }
    // Takes the place of the type in allMatchTypes as the number of the segment, so both must keep
    // the same order. The click goes to the middle of that segment.
    void chooseMatch(Rule::MatchType type)
    {
        SegmentedControl *match = editor->matchControl();
        const int index = int(std::find(Rule::allMatchTypes.begin(), Rule::allMatchTypes.end(), type)
                              - Rule::allMatchTypes.begin());
        QTest::mouseClick(match, Qt::LeftButton, {}, match->segmentRect(index).center());
    }
    // Types at the cursor, so a second call continues the text of the first. Line breaks are sent
    // as Return: "\nf" splits into an empty line and "f", which gives a Return and then the
    // letter.
    void typePattern(const QString &text)
    {
        editor->patternEditor()->setFocus();
        const QStringList lines = text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(editor->patternEditor(), Qt::Key_Return);
            QTest::keyClicks(editor->patternEditor(), lines.at(i));
        }
    }
    void clearPattern() { editor->patternEditor()->clear(); }
    // Adds a rule for `pattern` that opens in Firefox, through the add sheet.
    void addThroughSheet(const QString &pattern)
    {
        openAddSheet();
        typePattern(pattern);
        choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        settle();
    }
    // Sends the key to the widget that has the focus, so something in the sheet must have it. Ctrl
    // is held unless the caller says otherwise: press(Qt::Key_Return) is Ctrl+Return, and a plain
    // key needs Qt::NoModifier.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
        settle();
    }
};

// The widgets the editor's layouts place, containers and all.
void placedWidgets(QLayout *layout, QList<QWidget *> &out)
{
    // Goes down both into nested layouts and into widgets that have a layout of their own. A
    // container is listed as well as what it holds, so whoever compares pairs must leave out
    // ancestors. Hidden widgets are skipped, and spacers are neither layout nor widget.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->layout())
            placedWidgets(item->layout(), out);
        if (QWidget *widget = item->widget(); widget && widget->isVisible()) {
            out.append(widget);
            if (widget->layout())
                placedWidgets(widget->layout(), out);
        }
    }
}

} // namespace

// At each font size the editor keeps its own width when everything fits and grows when the
// fonts need it; nothing in it overlaps, is clipped or cut, also once a source application
// brings its note and status line; the sheet is its content's size and cannot be resized.
TEST_F(RuleEditorTest, TheEditorFitsItsContentAtEveryFontSize)
{
    // The font belongs to the whole application, so it is kept here and put back at the end;
    // otherwise later tests in the same run would measure with the last size.
    const QFont original = QApplication::font();
    // 0 stands for the font as it was found, without a size set.
    for (const int points : {0, 9, 10, 11, 12}) {
        SCOPED_TRACE(points);
        QFont font = original;
        if (points > 0)
            font.setPointSize(points);
        // Set before the window and the sheet are opened, so that both are laid out with it from
        // the start.
        QApplication::setFont(font);
        open();
        openAddSheet();
        // The second pass uses the same sheet, which has to grow for the added lines while it is
        // open.
        for (const bool withApp : {false, true}) {
            SCOPED_TRACE(withApp);
            if (withApp) {
                choose(editor->appPicker(), QStringLiteral("im.riot.Riot"));
                settle();
                ASSERT_TRUE(editor->shownAppNote());
            }
            QDialog *sheet = view->sheet();
            EXPECT_EQ(sheet->minimumSize(), sheet->maximumSize()) << "not resizable";
            EXPECT_FALSE(sheet->windowFlags() & Qt::WindowMaximizeButtonHint);
            EXPECT_EQ(sheet->size(), editor->size());
            // 440 is the least width. Larger fonts may widen the editor, but with the original
            // font it has to be exactly that.
            EXPECT_GE(editor->width(), 440);
            if (points == 0)
                EXPECT_EQ(editor->width(), 440) << "the design's width when everything fits";

            QList<QWidget *> placed;
            placedWidgets(editor->layout(), placed);
            for (QWidget *widget : placed) {
                // Positions are relative to a widget's parent, and the parents differ. Mapping
                // them all to the editor makes the rectangles comparable.
                const QRect at(widget->mapTo(editor, QPoint(0, 0)), widget->size());
                EXPECT_TRUE(editor->rect().contains(at)) << widget->metaObject()->className();
                EXPECT_GE(widget->width(), widget->minimumSizeHint().width()) << widget->metaObject()->className();
                EXPECT_GE(widget->height(), widget->minimumSizeHint().height()) << widget->metaObject()->className();
                // A label that does not wrap shortens its text when room is lacking, so shown and
                // full text differ if it was cut. Symbols and wrapping labels are not compared.
                if (auto *label = qobject_cast<StyledLabel *>(widget); label && !label->isSymbol()
                    && label->wordWrap() == false)
                    EXPECT_EQ(label->shownText(), label->fullText());
                // A container naturally covers its children, so only widgets that do not hold one
                // another are compared.
                for (QWidget *other : placed) {
                    if (other == widget || other->isAncestorOf(widget) || widget->isAncestorOf(other))
                        continue;
                    const QRect otherAt(other->mapTo(editor, QPoint(0, 0)), other->size());
                    EXPECT_FALSE(at.intersects(otherAt))
                        << widget->metaObject()->className() << " over " << other->metaObject()->className();
                }
            }
        }
        // Closes the sheet before the next font size opens a window and a sheet of its own.
        editor->cancel();
        settle();
    }
    QApplication::setFont(original);
}

// Scrolling that overshoots onto a picker leaves it as it was: the fallback, the source
// application and the browser change only by a click or a key.
TEST_F(RuleEditorTest, AWheelOverAPickerChangesNothing)
{
    open({makeRule("A")});
    store.setFallbackBrowserID(QStringLiteral("org.chromium.Chromium"));
    openAddSheet();
    choose(editor->browserPicker(), QStringLiteral("org.chromium.Chromium"));
    const RuleEditorState before = editor->state();
    // The pickers have different classes, and a braced list needs one type for all its elements,
    // hence the casts to the common base.
    for (BundlePicker *picker : {static_cast<BundlePicker *>(view->preferences()->fallbackPicker()),
                                 static_cast<BundlePicker *>(editor->appPicker()),
                                 static_cast<BundlePicker *>(editor->browserPicker())}) {
        const int index = picker->currentIndex();
        // 120 is one notch of a usual wheel. One notch down and two up do not cancel out, so a
        // picker that reacted and was not on its first entry would end on another one.
        for (const int delta : {-120, 120, 120}) {
            QWheelEvent wheel(QPointF(picker->rect().center()), QPointF(picker->mapToGlobal(picker->rect().center())),
                              {}, QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(picker, &wheel);
        }
        settle();
        EXPECT_EQ(picker->currentIndex(), index);
        // A picker that took the focus from the wheel would also take the keys typed next.
        EXPECT_FALSE(picker->hasFocus());
    }
    EXPECT_EQ(store.fallbackBrowserID(), "org.chromium.Chromium");
    EXPECT_EQ(saves->size(), 0);
    EXPECT_EQ(editor->state().sourceAppBundleID, before.sourceAppBundleID);
    EXPECT_EQ(editor->state().browserBundleID, before.browserBundleID);
}

// In a long list a new rule lands at the end, out of view: it is selected and scrolled to.
TEST_F(RuleEditorTest, ANewRuleIsSelectedAndScrolledIntoView)
{
    // A hundred rules are far more than the window shows at once, so the end of the list starts
    // out of view.
    open(numberedRules(100));
    addThroughSheet(QStringLiteral("new.example"));
    ASSERT_EQ(store.rules().size(), 101);
    EXPECT_EQ(state().selectedRuleID(), store.rules().last().id);
    RuleRow *added = rowOf(store.rules().last());
    ASSERT_NE(added, nullptr);
    RulesListView *list = view->rulesList();
    // The row's rectangle in the coordinates of the visible part. It has to lie inside as a whole,
    // so a row showing just its upper edge would fail.
    const QRect shown(added->mapTo(list->viewport(), QPoint(0, 0)), added->size());
    EXPECT_TRUE(list->viewport()->rect().contains(shown));
    EXPECT_TRUE(added->isSelected());
}

TEST_F(RuleEditorTest, ThePatternBoxGrowsWithItsLinesUpToTen)
{
    open();
    openAddSheet();
    const int start = editor->patternEditor()->height();
    // Five lines, fewer than the ten up to which the box grows.
    typePattern(QStringLiteral("a\nb\nc\nd\ne"));
    settle();
    const int five = editor->patternEditor()->height();
    EXPECT_GT(five, start);
    // Eight more lines make thirteen, so the box is at its greatest height when it is measured
    // next.
    typePattern(QStringLiteral("\nf\ng\nh\ni\nj\nk\nl\nm"));
    settle();
    const int most = editor->patternEditor()->height();
    EXPECT_GT(most, five);
    typePattern(QStringLiteral("\nn\no"));
    settle();
    EXPECT_EQ(editor->patternEditor()->height(), most) << "beyond ten lines it scrolls";
    // The sheet has a fixed size, so it must be resized along with the editor when the box grows.
    EXPECT_EQ(view->sheet()->height(), editor->height());
}

TEST_F(RuleEditorTest, ANewSheetStartsEmptyWithSaveDisabled)
{
    open();
    // The button offered while there are no rules, a second way to the sheet beside the one in the
    // footer.
    QTest::mouseClick(view->addFirstRuleButton(), Qt::LeftButton);
    attach();
    EXPECT_TRUE(state().showingAddRule());
    EXPECT_EQ(editor->titleText(), "Add Rule");
    EXPECT_EQ(editor->width(), 440);
    EXPECT_EQ(editor->nameField()->text(), "");
    EXPECT_EQ(editor->nameField()->placeholderText(), "Optional label");
    EXPECT_EQ(editor->patternEditor()->toPlainText(), "");
    EXPECT_EQ(editor->matchControl()->segments(),
              (QStringList{"Contains", "Domain", "Starts With", "Regex"}));
    EXPECT_EQ(editor->matchControl()->currentIndex(), 0);
    EXPECT_EQ(editor->appPicker()->currentText(), "Any app");
    EXPECT_EQ(editor->browserPicker()->currentText(), "Choose browser…");
    EXPECT_EQ(editor->saveButton()->text(), "Add Rule");
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    EXPECT_GE(editor->patternEditor()->parentWidget()->height(), 64);
    // In a font of fixed width a narrow letter takes as much room as a wide one, so both strings
    // measure the same whatever font the system supplies.
    const QFontMetrics pattern(editor->patternEditor()->font());
    EXPECT_EQ(pattern.horizontalAdvance("iiii"), pattern.horizontalAdvance("MMMM")) << "monospaced";
}

TEST_F(RuleEditorTest, SaveNeedsABrowserAndAPatternOrASourceApp)
{
    open();
    openAddSheet();
    // A browser alone is not enough: without a pattern or a source the rule would not say which
    // links it is for.
    choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    typePattern(QStringLiteral(" , "));
    EXPECT_TRUE(editor->saveButton()->isEnabled()) << "a pattern of only spaces and commas counts";
    clearPattern();
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // The pattern is empty again at this point, so the source application alone makes the rule
    // valid.
    choose(editor->appPicker(), QStringLiteral("im.riot.Riot"));
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // Takes the browser away by picking the placeholder row. The source is still set, which shows
    // that a browser is needed in any case.
    choose(editor->browserPicker(), QString());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
}

TEST_F(RuleEditorTest, RegexErrorsShowInRedDisableSaveAndClearOnKindChange)
{
    open();
    openAddSheet();
    choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
    chooseMatch(Rule::MatchType::regex);
    typePattern(QStringLiteral("^https://a\\.com/"));
    EXPECT_EQ(editor->shownStatus().kind, StatusLine::Kind::help);
    // Adds a second line to the valid first one. Lines are checked one by one: the message quotes
    // just "(b" and counts the character within that line, not within the whole pattern.
    typePattern(QStringLiteral("\n(b"));
    EXPECT_EQ(editor->shownStatus(),
              (StatusLine{StatusLine::Kind::error,
                          "Invalid regex '(b': unbalanced parentheses at character 2"}));
    EXPECT_FALSE(editor->saveButton()->isEnabled());

    chooseMatch(Rule::MatchType::contains);
    EXPECT_EQ(editor->shownStatus().kind, StatusLine::Kind::help);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // Changing the kind clears the error without checking again, until the pattern is edited.
    chooseMatch(Rule::MatchType::regex);
    EXPECT_EQ(editor->state().regexError, std::nullopt);
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    // The typing continues the second line: "(b" becomes "(b)", and the next one makes it "(b))",
    // which is unbalanced again.
    typePattern(QStringLiteral(")"));
    EXPECT_EQ(editor->state().regexError, std::nullopt) << "now balanced";
    typePattern(QStringLiteral(")"));
    EXPECT_TRUE(editor->state().regexError);
    clearPattern();
    EXPECT_EQ(editor->state().regexError, std::nullopt);
}

TEST_F(RuleEditorTest, PlaceholderNoteAndStatusFollowTheFields)
{
    open();
    openAddSheet();
    EXPECT_EQ(editor->shownPlaceholder(), patternPlaceholder(RuleEditorState{}));
    EXPECT_EQ(editor->shownAppNote(), std::nullopt);
    EXPECT_EQ(editor->shownStatus(), StatusLine{});

    // With a source the pattern may stay empty, so placeholder, note and status all change to say
    // what an empty pattern then means.
    choose(editor->appPicker(), QStringLiteral("im.riot.Riot"));
    ASSERT_TRUE(editor->shownPlaceholder());
    EXPECT_TRUE(editor->shownPlaceholder()->endsWith(" — or leave empty to match all URLs"));
    EXPECT_EQ(editor->shownAppNote(), "Rule only fires when a URL is opened by this app.");
    EXPECT_EQ(editor->shownStatus().text, "Leave empty to match all URLs from this app.");

    chooseMatch(Rule::MatchType::domain);
    // Once there is text, the status goes back to the help of the chosen kind although the source
    // is still set. The hint about leaving it empty depends on both.
    typePattern(QStringLiteral("a.com"));
    EXPECT_EQ(editor->shownPlaceholder(), std::nullopt);
    EXPECT_EQ(editor->shownStatus().text, matchHelpText(Rule::MatchType::domain));

    choose(editor->appPicker(), QString());
    EXPECT_EQ(editor->shownAppNote(), std::nullopt);
}

TEST_F(RuleEditorTest, AddingAppendsAnEnabledRuleAndShowsTheList)
{
    open();
    openAddSheet();
    // The space at the end is there on purpose: the name has to be stored exactly as typed.
    QTest::keyClicks(editor->nameField(), QStringLiteral("Work "));
    // Comma and line break both separate entries, and both must come back unchanged in the stored
    // pattern.
    typePattern(QStringLiteral("a.com,\nb.com"));
    choose(editor->browserPicker(), QStringLiteral("org.chromium.Chromium"));
    choose(editor->appPicker(), QStringLiteral("im.riot.Riot"));
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheetOpen());
    EXPECT_FALSE(state().showingAddRule());
    ASSERT_EQ(store.rules().size(), 1);
    const Rule &saved = store.rules().first();
    EXPECT_EQ(saved.name, "Work ");
    EXPECT_EQ(saved.pattern, "a.com,\nb.com");
    EXPECT_EQ(saved.browserBundleID, "org.chromium.Chromium");
    EXPECT_EQ(saved.sourceAppBundleID, "im.riot.Riot");
    EXPECT_TRUE(saved.isEnabled);
    EXPECT_EQ(saves->size(), 1);
    EXPECT_EQ(rows().size(), 1);
    // The list takes the place of the view for no rules once there is one.
    EXPECT_TRUE(view->rulesList()->isVisibleTo(window.get()));

    addThroughSheet(QStringLiteral("c.com"));
    ASSERT_EQ(store.rules().size(), 2);
    EXPECT_EQ(store.rules().last().pattern, "c.com") << "appended at the end";
    // "Any app" is stored as no source at all rather than as an empty identifier.
    EXPECT_EQ(store.rules().last().sourceAppBundleID, std::nullopt);
}

TEST_F(RuleEditorTest, EditingKeepsIdPositionAndEnabledFlag)
{
    // The edited rule stands between two others and is disabled, so a rule that was moved to the
    // end or switched on by saving would be noticed.
    const Rule a = makeRule("A");
    const Rule b = makeRule("B", "b.com", Rule::MatchType::prefix, "org.mozilla.firefox",
                            "im.riot.Riot", false);
    const Rule c = makeRule("C");
    open({a, b, c});
    openEditSheet(b);
    EXPECT_EQ(editor->titleText(), "Edit Rule");
    EXPECT_EQ(editor->saveButton()->text(), "Save Changes");
    EXPECT_EQ(editor->nameField()->text(), "B");
    EXPECT_EQ(editor->patternEditor()->toPlainText(), "b.com");
    // Segment 2 is "Starts With", the label of the prefix kind.
    EXPECT_EQ(editor->matchControl()->currentIndex(), 2);
    EXPECT_EQ(editor->appPicker()->currentText(), "Element");
    EXPECT_EQ(editor->browserPicker()->currentText(), "Firefox");

    // Selects the old name so that the typing replaces it instead of adding to it.
    editor->nameField()->selectAll();
    QTest::keyClicks(editor->nameField(), QStringLiteral("Renamed"));
    choose(editor->appPicker(), QString());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheetOpen());
    EXPECT_EQ(state().editingRule(), std::nullopt);
    ASSERT_EQ(store.rules().size(), 3);
    const Rule &saved = store.rules().at(1);
    EXPECT_EQ(saved.id, b.id);
    EXPECT_EQ(saved.name, "Renamed");
    EXPECT_FALSE(saved.isEnabled);
    EXPECT_EQ(saved.sourceAppBundleID, std::nullopt) << "\"Any app\" again drops the source";
    EXPECT_EQ(rowOf(b)->titleText(), "Renamed");
}

TEST_F(RuleEditorTest, AStoredExpressionThatDoesNotCompileShowsItsErrorOnOpening)
{
    // The parenthesis is left open on purpose. The stored pattern is checked as the editor opens,
    // before anything is typed.
    const Rule broken = makeRule("R", "a(", Rule::MatchType::regex);
    open({broken});
    openEditSheet(broken);
    EXPECT_EQ(editor->shownStatus().kind, StatusLine::Kind::error);
    EXPECT_FALSE(editor->saveButton()->isEnabled());
}

TEST_F(RuleEditorTest, KeyboardCancelsWithEscapeOrCtrlEscapeAndSavesWithCtrlReturn)
{
    open();
    openAddSheet();
    // The buttons name their keys.
    EXPECT_EQ(editor->cancelButton()->toolTip(), "Cancel (Esc or Ctrl+Esc)");
    EXPECT_EQ(editor->saveButton()->toolTip(), "Add Rule (Ctrl+Return)");
    typePattern(QStringLiteral("a.com"));
    press(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(store.rules().isEmpty());

    openAddSheet();
    typePattern(QStringLiteral("a.com"));
    // Ctrl+Return with a pattern but no browser. The shortcut has to obey the same condition as
    // the button, which is disabled here.
    press(Qt::Key_Return);
    EXPECT_TRUE(sheetOpen()) << "no browser yet, so save is disabled";
    EXPECT_TRUE(store.rules().isEmpty());
    choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
    // Puts the focus back into the pattern box, as the next key is meant for its text and press()
    // follows the focus.
    editor->patternEditor()->setFocus();
    press(Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(sheetOpen()) << "plain Return is a line break in the pattern";
    EXPECT_EQ(editor->patternEditor()->toPlainText(), "a.com\n");
    press(Qt::Key_Return);
    EXPECT_FALSE(sheetOpen());
    ASSERT_EQ(store.rules().size(), 1);

    openAddSheet();
    typePattern(QStringLiteral("b.com"));
    // Ctrl is held by default, so this is the second way to cancel, after plain Escape above.
    press(Qt::Key_Escape);
    EXPECT_FALSE(sheetOpen());
    EXPECT_FALSE(state().showingAddRule());
    EXPECT_EQ(store.rules().size(), 1);
}

TEST_F(RuleEditorTest, CancelLeavesTheStoreAndTheNextSheetStartsFresh)
{
    open();
    openAddSheet();
    QTest::keyClicks(editor->nameField(), QStringLiteral("Draft"));
    QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(sheetOpen());
    EXPECT_FALSE(state().showingAddRule());
    EXPECT_TRUE(store.rules().isEmpty());
    EXPECT_EQ(saves->size(), 0);

    openAddSheet();
    EXPECT_EQ(editor->nameField()->text(), "");

    // Closed by the window manager: the binding is reset all the same.
    view->sheet()->reject();
    // The sheet was closed without the editor's own cancel. If the flag stayed set, the state
    // would still claim that a rule is being added.
    settle();
    EXPECT_FALSE(state().showingAddRule());
}

// Firefox with two profiles and a private window, a browser with neither.
class ProfileEditorTest : public RuleEditorTest {
protected:
    void SetUp() override
    {
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.hasPrivateWindow = true;
        firefox.profiles = {{"x7k2.Work", "Work"}, {"ab12.default", "default"}};
        browsers.setBrowsers({{"org.gnome.Epiphany", "Web", {}}, firefox});
        // Without applications the browser picker has no headings, so its entries are just the
        // browsers and their profiles.
        apps.setApps({});
    }
    // The rows of one browser have the same identifier and differ only in the profile's key, so
    // both are compared. If no row fits, the test fails rather than going on with the former
    // choice.
    void chooseProfile(const QString &id, const QString &key)
    {
        BundlePicker *picker = editor->browserPicker();
        for (int i = 0; i < picker->count(); ++i) {
            if (picker->itemData(i).toString() == id && picker->itemData(i, BundlePicker::profileRole).toString() == key) {
                Q_EMIT picker->activated(i);
                return;
            }
        }
        FAIL() << "no entry for " << key.toStdString();
    }
    // Asks whether the switch would show if the editor did, so the answer does not depend on the
    // window being on screen.
    bool privateOffered() const { return editor->privateSwitch()->isVisibleTo(editor); }
    bool refusalShown() const { return editor->privateNote()->isVisibleTo(editor); }
};

TEST_F(ProfileEditorTest, TheBrowserPickerListsEachBrowsersProfilesUnderItAndSavesTheChosenOne)
{
    open();
    openAddSheet();
    QStringList entries;
    for (int i = 0; i < editor->browserPicker()->count(); ++i)
        entries << editor->browserPicker()->itemText(i);
    // A browser's profiles follow it in the order they were given, and Web has none. Names are
    // shown, while the keys such as "x7k2.Work" are what is stored.
    EXPECT_EQ(entries, (QStringList{"Choose browser…", "", "Web", "Firefox", "Firefox · Work", "Firefox · default"}));

    typePattern(QStringLiteral("corp.example"));
    chooseProfile(QStringLiteral("org.mozilla.firefox"), QStringLiteral("x7k2.Work"));
    EXPECT_EQ(editor->browserPicker()->currentText(), "Firefox · Work");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    ASSERT_EQ(store.rules().size(), 1);
    EXPECT_EQ(store.rules().first().browserBundleID, "org.mozilla.firefox");
    EXPECT_EQ(store.rules().first().browserProfile, "x7k2.Work");

    // Editing it shows the profile; picking the browser itself goes back to its default profile.
    openEditSheet(store.rules().first());
    EXPECT_EQ(editor->browserPicker()->currentText(), "Firefox · Work");
    // Finds the first Firefox row, which is the browser without a profile. The profile chosen
    // earlier must not linger in the state, or the rule would go on opening in Work.
    choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(editor->state().browserProfile, "");
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(store.rules().first().browserProfile, "");
}

TEST_F(ProfileEditorTest, APrivateWindowIsOfferedWhereTheBrowserHasOneAndRefusedWhereItHasNot)
{
    Rule stored = makeRule("Private", "a.com", Rule::MatchType::contains, "org.gnome.Epiphany");
    stored.privateWindow = true; // written by hand, or before the browser changed
    open({stored});
    openAddSheet();
    EXPECT_FALSE(privateOffered()) << "no browser chosen yet";
    typePattern(QStringLiteral("b.com"));
    choose(editor->browserPicker(), QStringLiteral("org.gnome.Epiphany"));
    EXPECT_FALSE(privateOffered());
    choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
    ASSERT_TRUE(privateOffered());
    QTest::mouseClick(editor->privateSwitch(), Qt::LeftButton);
    EXPECT_TRUE(editor->state().privateWindow);
    EXPECT_FALSE(refusalShown());

    // Another browser without one: the switch stays, on, with the refusal, and nothing saves.
    choose(editor->browserPicker(), QStringLiteral("org.gnome.Epiphany"));
    // The switch stays visible as long as it is on, even for a browser that has no private window.
    // If it were hidden, the user could not turn off what keeps the rule from being saved.
    EXPECT_TRUE(privateOffered());
    EXPECT_TRUE(refusalShown());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
    // The keyboard has to be refused as the button is.
    press(Qt::Key_Return);
    EXPECT_TRUE(sheetOpen());
    // With the switch off the conflict is gone. Nothing is left to turn off, so the switch
    // disappears as well.
    QTest::mouseClick(editor->privateSwitch(), Qt::LeftButton);
    EXPECT_FALSE(refusalShown());
    EXPECT_FALSE(privateOffered());
    EXPECT_TRUE(editor->saveButton()->isEnabled());
    choose(editor->browserPicker(), QStringLiteral("org.mozilla.firefox"));
    QTest::mouseClick(editor->privateSwitch(), Qt::LeftButton);
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    // The rule the test began with and the one just added.
    ASSERT_EQ(store.rules().size(), 2);
    EXPECT_TRUE(store.rules().last().privateWindow);

    // A stored rule asking it of a browser without one opens refused.
    openEditSheet(stored);
    EXPECT_TRUE(editor->privateSwitch()->isChecked());
    EXPECT_TRUE(refusalShown());
    EXPECT_FALSE(editor->saveButton()->isEnabled());
}

TEST_F(RuleEditorTest, AskAmongPicksTheTargetsTheRuleStoresAndShowsThemAsTheRowsSayThem)
{
    // One browser without extras, and one with a profile and a private window, which can be
    // combined. That makes four rows for Firefox and one for Chromium.
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox"};
    firefox.profiles = {{"w0rk.Work", "Work"}};
    firefox.hasPrivateWindow = true;
    browsers.setBrowsers({{"org.chromium.Chromium", "Chromium"}, firefox});
    Rule meet = makeRule("Meetings", "meet.example", Rule::MatchType::domain, "org.mozilla.firefox");
    Rule gone = makeRule("Old", "old.example", Rule::MatchType::domain, "org.mozilla.firefox");
    // Vivaldi is not among the browsers set above, so this rule names a target that is not
    // installed.
    gone.askAmong = QList<RuleTarget>{{"com.vivaldi.Vivaldi"}, {"org.mozilla.firefox"}};
    open({meet, gone});
    // Clicks the button and finds the dialog among the editor's children. The click returns while
    // the dialog is still open, so the test can go on to work with it. The result may be null and
    // is checked by the callers.
    const auto dialog = [this]() -> AskAmongDialog * {
        QTest::mouseClick(editor->askAmongButton(), Qt::LeftButton);
        settle();
        return editor->findChild<AskAmongDialog *>();
    };
    // "name" per row, "+" before a ticked one.
    const auto rows = [](AskAmongDialog *shown) {
        QStringList out;
        for (int i = 0; i < shown->list()->count(); ++i) {
            const QListWidgetItem *item = shown->list()->item(i);
            out << (item->checkState() == Qt::Checked ? QStringLiteral("+") : QString()) + item->text();
        }
        return out;
    };
    // Looks for the whole text, since "Firefox" also begins the texts of its profile and private
    // rows. Exactly one row must fit.
    const auto tick = [](AskAmongDialog *shown, const QString &name, bool on) {
        const QList<QListWidgetItem *> found = shown->list()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    };

    openEditSheet(meet);
    EXPECT_TRUE(editor->asksAmongLabel()->isHidden());
    AskAmongDialog *first = dialog();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(rows(first), (QStringList{"Chromium", "+Firefox", "Firefox · Private", "Firefox · Work", "Firefox · Work · Private"}))
        << "the rule's own browser ticked to begin with, private windows where there are some";
    EXPECT_FALSE(first->preferRunningBox()->isChecked());
    tick(first, "Firefox · Work · Private", true);
    tick(first, "Chromium", true);
    first->preferRunningBox()->setChecked(true);
    first->doneButton()->click();
    settle();
    // The label names the targets of the rule's own browser first, although Chromium stands above
    // them in the dialog and comes first in the stored list.
    EXPECT_EQ(editor->asksAmongLabel()->fullText(), "asks among Firefox, Firefox · Work · Private, Chromium");
    EXPECT_FALSE(editor->asksAmongLabel()->isHidden());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    // The original rule with just the two changed fields. Comparing whole rules shows that the
    // dialog touched nothing else, such as the pattern or the browser.
    Rule asking = meet;
    asking.askAmong = QList<RuleTarget>{{"org.chromium.Chromium"}, {"org.mozilla.firefox"}, {"org.mozilla.firefox", "w0rk.Work", true}};
    asking.preferRunning = true;
    EXPECT_EQ(store.rules().first(), asking);

    // Opened again: as stored. Nothing ticked is a rule that does not ask.
    openEditSheet(asking);
    AskAmongDialog *again = dialog();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(rows(again), (QStringList{"+Chromium", "+Firefox", "Firefox · Private", "Firefox · Work", "+Firefox · Work · Private"}));
    EXPECT_TRUE(again->preferRunningBox()->isChecked());
    // These are the three that were ticked, so nothing remains chosen.
    for (const char *name : {"Chromium", "Firefox", "Firefox · Work · Private"})
        tick(again, name, false);
    // Preferring a running browser has no meaning without targets to choose from.
    EXPECT_FALSE(again->preferRunningBox()->isEnabled());
    again->doneButton()->click();
    settle();
    EXPECT_TRUE(editor->asksAmongLabel()->isHidden());
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    // The box for running browsers was still ticked when it was disabled. Being equal to the first
    // version means that this setting is dropped together with the targets.
    EXPECT_EQ(store.rules().first(), meet) << "stored as before it asked";

    // A target that is not installed is listed, ticked, and kept when the choice is cancelled or
    // made again with it.
    openEditSheet(gone);
    EXPECT_EQ(editor->asksAmongLabel()->fullText(), "asks among Firefox, Vivaldi");
    AskAmongDialog *kept = dialog();
    ASSERT_NE(kept, nullptr);
    // A target that is not installed comes after the installed ones, so it is the last row.
    EXPECT_EQ(rows(kept).last(), "+Vivaldi (not installed)");
    tick(kept, "Chromium", true);
    kept->doneButton()->click();
    settle();
    QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
    settle();
    // The rule held Vivaldi before Firefox. After Done the targets are stored in the order of the
    // dialog's rows, with Chromium first and the missing one last.
    EXPECT_EQ(store.rules().at(1).askAmong,
              (QList<RuleTarget>{{"org.chromium.Chromium"}, {"org.mozilla.firefox"}, {"com.vivaldi.Vivaldi"}}));
}
