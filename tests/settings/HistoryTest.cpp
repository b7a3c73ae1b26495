// Undo and redo of every kind of change the settings window makes to the rules.
#include "SettingsFixture.h"

#include "settings/RuleHistory.h"
#include "settings/RulesFileBar.h"
#include "settings/RulesFileSession.h"
#include "settings/SettingsFooter.h"
#include "settings/SwitchButton.h"
#include "settings/UndoBar.h"
#include "support/FakeScheduler.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUndoStack>

#include <functional>

namespace {

// The rules as text, so that a failure shows what differs.
std::string describe(const QList<Rule> &rules)
{
    // Two rules that are on come out as "A <pattern> on; B <pattern> on". Ids, match types and the
    // fallback are left out, so a test that cares about those has to compare something more than
    // this text. The three values go in through one arg() call, so a "%1" inside a pattern is not
    // filled in again.
    QStringList lines;
    for (const Rule &rule : rules)
        lines << QStringLiteral("%1 %2 %3").arg(rule.name, rule.pattern, rule.isEnabled ? "on" : "off");
    return lines.join(QStringLiteral("; ")).toStdString();
}

class HistoryTest : public SettingsViewTest {
protected:
    Rule a = makeRule("A"), b = makeRule("B"), c = makeRule("C"), d = makeRule("D");

    // Keys are sent straight to the rules list, wherever the focus is, and settle() runs before
    // returning so that the next line sees the result.
    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view->rulesList(), Qt::Key(key), modifiers);
        settle();
    }
    void undo() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redo() { key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
    void click(const Rule &rule, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(rowOf(rule), Qt::LeftButton, modifiers, rowOf(rule)->rect().center());
        settle();
    }
    // Opens the editor on `rule`, or a new one, and saves it with this pattern.
    void saveInEditor(const std::optional<Rule> &rule, const QString &pattern)
    {
        // Both ways go through the view state, and the editor is looked up only after settle(),
        // since it is the state change that brings it up.
        if (rule)
            state().setEditingRule(*rule);
        else
            state().setShowingAddRule(true);
        settle();
        RuleEditorView *editor = view->sheetEditor();
        // A failed ASSERT leaves only this helper: the test that called it carries on, with the
        // failure recorded.
        ASSERT_NE(editor, nullptr);
        editor->patternEditor()->setPlainText(pattern);
        editor->save();
        settle();
        backToTheWindow();
    }
    // There is no window manager to give the window back its focus when the editor closes.
    void backToTheWindow()
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        view->rulesList()->setFocus();
    }

public:
    // The changes, each as the user makes it.
    void removeOne() { click(b); key(Qt::Key_Delete); }
    // The Ctrl click adds C without B, so A, B, C, D becomes B, D: the removed rows are not
    // neighbours, and the undo has to put each back in its own place.
    void removeSeveral() { click(a); click(c, Qt::ControlModifier); key(Qt::Key_Delete); }
    void clearAll() { click(a); key(Qt::Key_A, Qt::ControlModifier); key(Qt::Key_Delete); }
    // Two presses, yet the test below counts one step, so moves of the same rule that follow each
    // other must end up as a single undo.
    void moveByKeys() { click(a); key(Qt::Key_Down, Qt::AltModifier); key(Qt::Key_Down, Qt::AltModifier); }
    // Plays a drag without starting a real one. The dragged rule is known from the state alone, as
    // the mime data is empty. Entering B, C and D in turn can move the rule several times, and the
    // drag's end has to leave one step for all of it. Rows are looked up afresh each time because
    // the order may have changed under the pointer.
    void moveByDrag()
    {
        state().setDraggedRuleID(a.id);
        QMimeData mime;
        for (const Rule *over : {&b, &c, &d}) {
            QDragEnterEvent enter(rowOf(*over)->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, {});
            QCoreApplication::sendEvent(rowOf(*over), &enter);
            settle();
        }
        Q_EMIT rowOf(a)->dragEnded();
    }
    void switchOne() { QTest::mouseClick(rowOf(c)->enableSwitch(), Qt::LeftButton); }
    // The Shift click selects B, C and D, and Space switches the three in one step.
    void switchSeveral() { click(b); click(d, Qt::ShiftModifier); key(Qt::Key_Space); }
    void edit() { saveInEditor(store.rules().at(0), QStringLiteral("edited.example")); }
    void add() { saveInEditor(std::nullopt, QStringLiteral("added.example")); }
    // Import… with a document of other rules and another fallback.
    void importOthers()
    {
        // The new fallback does not show in describe(); that an undo restores it too is checked by
        // the settings file test at the end.
        RulesDocument document;
        document.rules = {makeRule("X"), makeRule("Y")};
        document.fallback = QStringLiteral("org.chromium.Chromium");
        const QString file = folder.filePath(QStringLiteral("others.json"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*writeRulesDocument(document));
        // Closing writes out what is still buffered, so the import reads the whole document.
        out.close();
        auto *bar = view->findChild<RulesFileBar *>();
        ASSERT_NE(bar, nullptr);
        // Answers in place of a file dialog, which would wait for a user. The path is captured by
        // value because the bar can hold on to the chooser after this function has returned.
        bar->setFileChooser([file](QWidget *, bool) { return file; });
        QTest::mouseClick(bar->importButton(), Qt::LeftButton);
    }

    QTemporaryDir folder;
};

// One row of the table below: the name ends up in the test's name, and the member pointer is
// called on the running fixture. The change methods are public because the table takes their
// addresses outside the class.
struct Change {
    const char *name;
    void (HistoryTest::*make)();
};

// Takes its parameter through WithParamInterface, since the fixture it derives from is already a
// test; TestWithParam would bring in a second test base.
class EachChange : public HistoryTest, public ::testing::WithParamInterface<Change> {};

// A new kind of change gets the whole undo and redo test by being added here. Names must be unique
// and made of letters and digits, as GoogleTest builds test names from them.
const Change kChanges[] = {
    {"RemoveOne", &HistoryTest::removeOne},     {"RemoveSeveral", &HistoryTest::removeSeveral},
    {"ClearAll", &HistoryTest::clearAll},       {"MoveByKeys", &HistoryTest::moveByKeys},
    {"MoveByDrag", &HistoryTest::moveByDrag},   {"SwitchOne", &HistoryTest::switchOne},
    {"SwitchSeveral", &HistoryTest::switchSeveral}, {"Edit", &HistoryTest::edit},
    {"Add", &HistoryTest::add},                 {"Import", &HistoryTest::importOthers},
};


} // namespace

TEST_P(EachChange, IsOneStepThatCtrlZTakesBackAndCtrlShiftZMakesAgain)
{
    open({a, b, c, d});
    const std::string before = describe(store.rules());
    (this->*GetParam().make)();
    // Some changes, such as the single switch and the import, return without settling.
    settle();
    const std::string after = describe(store.rules());
    ASSERT_NE(after, before) << "the change changed the rules";
    // Kept whole besides the text, so that the redo can be held to the same ids: making the rules
    // again with fresh ones would look right in describe() and still fail.
    const QList<Rule> changed = store.rules();
    EXPECT_TRUE(view->undoBar()->isVisible()) << "the note offers to undo it";
    EXPECT_EQ(RuleHistory::of(store).stack()->count(), 1) << "one step";

    // Forgets the saves made so far, so the count below is of the undo alone.
    saves->clear();
    undo();
    EXPECT_EQ(describe(store.rules()), before);
    EXPECT_EQ(saves->size(), 1) << "an undo is saved like the change";
    EXPECT_FALSE(view->undoBar()->isVisible());
    redo();
    EXPECT_EQ(describe(store.rules()), after);
    EXPECT_EQ(store.rules(), changed) << "ids and all";
    undo();
    EXPECT_EQ(describe(store.rules()), before);
    undo();
    EXPECT_EQ(describe(store.rules()), before) << "nothing older to undo";
}

// Without this naming function the cases would be numbered, and a failure would not say which
// change broke.
INSTANTIATE_TEST_SUITE_P(Changes, EachChange, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HistoryTest, TheNoteSaysWhatWasDoneAndItsButtonUndoesIt)
{
    open({a, b, c});
    click(b);
    QTest::mouseClick(view->footer()->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "AC");
    ASSERT_TRUE(view->undoBar()->isVisible());
    EXPECT_EQ(view->undoBar()->message()->text(), "Remove “B”");
    EXPECT_EQ(view->undoAction()->text(), "Undo Remove “B”");
    QTest::mouseClick(view->undoBar()->undoButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "ABC");
    EXPECT_FALSE(view->undoBar()->isVisible());
    EXPECT_EQ(view->redoAction()->text(), "Redo Remove “B”");
}

TEST_F(HistoryTest, StepsOutliveTheWindowAndEndWhenAnotherProgramChangesTheRules)
{
    open({a, b, c});
    click(a);
    key(Qt::Key_Delete);
    click(c);
    key(Qt::Key_Space);
    ASSERT_EQ(order(), "BC");

    // The window made anew over the same store, as after closing it and opening it again.
    window.reset();
    // Setting equal rules must not count as a change from outside, or the history would be gone
    // before the new window could use it.
    store.setRules(store.rules()); // nothing changes: the steps stay
    window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    view = new SettingsView(store, browsers, apps, previousDefault, autostart, window.get());
    layout->addWidget(view);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    settle();
    // Steps come back newest first: C, now at index 1 of "BC", is switched on again, and the
    // second undo brings A back.
    undo();
    EXPECT_TRUE(store.rules().at(1).isEnabled);
    undo();
    EXPECT_EQ(order(), "ABC");
    redo();
    EXPECT_EQ(order(), "BC");

    // The settings file loaded again after another program wrote it: nothing before it can be
    // undone without losing that program's change.
    store.setRules({a});
    // After the redo the removal of A was still there to undo, so the disabled action shows that
    // the outside change dropped it.
    EXPECT_FALSE(view->undoAction()->isEnabled());
    undo();
    EXPECT_EQ(order(), "A");
}

TEST_F(HistoryTest, ShiftAndCtrlClicksSelectSeveralAndTheirSwitchesAndRemovalGoTogether)
{
    open({a, b, c, d});
    click(b);
    // The plain click on B is the anchor; Shift takes everything from there to D, and the Ctrl
    // click that follows takes C out of the middle again.
    click(d, Qt::ShiftModifier);
    EXPECT_EQ(state().selectedRuleIDs(), (QList<QUuid>{b.id, c.id, d.id}));
    click(c, Qt::ControlModifier);
    EXPECT_EQ(state().selectedRuleIDs(), (QList<QUuid>{b.id, d.id}));
    EXPECT_TRUE(rowOf(b)->isSelected());
    EXPECT_FALSE(rowOf(c)->isSelected());
    EXPECT_TRUE(view->footer()->removeButton()->isEnabled());

    // Flipping one selected row's switch flips the others with it; a row outside the selection
    // goes alone.
    QTest::mouseClick(rowOf(d)->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(store.rules().at(1).isEnabled);
    EXPECT_TRUE(store.rules().at(2).isEnabled);
    EXPECT_FALSE(store.rules().at(3).isEnabled);
    QTest::mouseClick(rowOf(a)->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(store.rules().at(0).isEnabled);
    EXPECT_FALSE(store.rules().at(2).isEnabled == false);

    // Clicking A's switch left the selection alone, so B and D are what goes.
    QTest::mouseClick(view->footer()->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "AC");
    EXPECT_TRUE(state().selectedRuleIDs().isEmpty());
    EXPECT_FALSE(view->footer()->removeButton()->isEnabled());
    // One undo returns both removed rules to their places, and the next step in line is then A's
    // switch.
    undo();
    EXPECT_EQ(order(), "ABCD");
    EXPECT_EQ(view->undoAction()->text(), "Undo Turn Off “A”");
}

// Works on the store and a real settings file without a window. Saves wait on the fake clock, so
// the file changes only once the clock has been moved on by the save delay.
TEST(History, TheSettingsFileAfterAnUndoIsTheOneBeforeTheChange)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.conf"));
    FakeScheduler clock;
    RulesStore store(std::make_unique<QSettings>(path, QSettings::NativeFormat), clock);
    store.setRules({makeRule("A", "a.com"), makeRule("B", "b.com", Rule::MatchType::regex), makeRule("C")});
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    store.requestSave();
    clock.advanceBy(RulesStore::defaultSaveDelay);
    // Gives an empty array when the file can't be opened, which is why the first reading is
    // checked before anything is compared with it.
    auto bytes = [&] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray before = bytes();
    ASSERT_FALSE(before.isEmpty());

    SettingsViewState state;
    // The changes look up ids in the store when they run, not when the list is built. Each one
    // starts from the original rules because the loop has undone the one before.
    const QList<std::function<void()>> changes = {
        [&] { state.setSelection({store.rules().at(0).id, store.rules().at(2).id}, std::nullopt); removeSelectedRule(store, state); },
        [&] { switchRules(store, {store.rules().at(1).id}, false); },
        [&] { RuleHistory::of(store).change(QStringLiteral("Move"), [&] { store.moveRule(store.rules().at(0).id, 2); }); },
        // An import that replaces the rules and the fallback, and gives every setting.
        [&] {
            RulesDocument document;
            document.rules = {makeRule("D")};
            document.fallback = QStringLiteral("org.chromium.Chromium");
            document.fallbackPrivate = true;
            document.unwrapLinks = store.unwrapLinksEnabled();
            document.removeTracking = store.removeTrackingEnabled();
            const QString file = dir.filePath(QStringLiteral("import.json"));
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(*writeRulesDocument(document));
            out.close();
            ASSERT_TRUE(RulesFileSession(store, nullptr).importFile(file).done);
        },
    };
    for (const auto &change : changes) {
        change();
        clock.advanceBy(RulesStore::defaultSaveDelay);
        // Proves that the change reached the file; otherwise the comparison after the undo would
        // hold even if nothing had ever been written.
        ASSERT_NE(bytes(), before);
        RuleHistory::of(store).stack()->undo();
        clock.advanceBy(RulesStore::defaultSaveDelay);
        // Comparing bytes covers what describe() leaves out, such as B's regex match type and the
        // fallback browser.
        EXPECT_EQ(bytes(), before);
    }
}
