// The settings window worked by keys typed through the X server, as a user types them.
#include "SettingsFixture.h"

#include "settings/UndoBar.h"

#include "support/Wait.h"

#include <QDialog>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>

namespace {

// Keys sent by xdotool go to whichever window the X server has focused, not to a chosen widget, so
// each test relies on SetUp having made the settings window active. They also arrive through the
// event loop some time after they are sent, which is why the tests poll with waitUntil after
// typing instead of checking at once.
class KeyboardTest : public SettingsViewTest {
protected:
    Rule a = makeRule("A"), b = makeRule("B"), c = makeRule("C");

    void SetUp() override
    {
        SettingsViewTest::SetUp();
        open({a, b, c});
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    }

    static void type(const QString &keys)
    {
        // A return of 0 says only that xdotool ran and ended well, not that the window has handled
        // the key. The assertion leaves this helper alone, so after a failure the calling test
        // goes on until its own wait fails.
        ASSERT_EQ(QProcess::execute("xdotool", {"key", "--delay", "30", keys}), 0)
            << "xdotool is needed (scripts/install-deps.sh installs it)";
    }
    // The widgets Tab visits from the one focused now until it comes back round.
    QList<QWidget *> tabStops()
    {
        QList<QWidget *> stops{QApplication::focusWidget()};
        // The bound ends the walk when focus never comes back to the first stop; the list then
        // holds at most 41 widgets.
        for (int i = 0; i < 40; ++i) {
            QWidget *before = QApplication::focusWidget();
            type("Tab");
            // A timeout is not an error here. If Tab leaves focus where it was, the same widget is
            // appended again, so a list that swallows Tab is counted more than once and fails
            // expectTabOrder.
            waitUntil([&] { return QApplication::focusWidget() != before; }, 1000);
            QWidget *now = QApplication::focusWidget();
            if (!now || now == stops.first())
                break;
            stops.append(now);
        }
        return stops;
    }
    // Positions are taken in the window's coordinates, since the stops have different parents and
    // their own y() values could not be compared.
    int topOf(QWidget *widget) { return widget->mapTo(window.get(), QPoint(0, 0)).y(); }
    // The stops come in the order shown: down the window, and the list once, between the
    // toolbar and the footer.
    void expectTabOrder(const QList<QWidget *> &stops)
    {
        RulesListView *list = view->rulesList();
        EXPECT_EQ(stops.count(list), 1);
        const qsizetype at = stops.indexOf(list);
        // With an index of -1 the loop below would treat every stop as one after the list, so the
        // check ends here.
        ASSERT_GE(at, 0);
        for (qsizetype i = 0; i < stops.size(); ++i) {
            EXPECT_TRUE(stops.at(i) == list || !list->isAncestorOf(stops.at(i))) << "no stop inside the list";
            if (i < at)
                EXPECT_LT(topOf(stops.at(i)), topOf(list)) << qPrintable(stops.at(i)->objectName());
            if (i > at)
                EXPECT_GE(topOf(stops.at(i)), topOf(list) + list->height())
                    << qPrintable(stops.at(i)->objectName());
        }
    }
};

TEST_F(KeyboardTest, TabStopsOnceAtTheListInTheOrderShownAlsoAfterADrag)
{
    // Each walk starts from this button, so that the lists of stops can be compared item by item.
    view->defaultBrowserButton()->setFocus();
    const QList<QWidget *> stops = tabStops();
    expectTabOrder(stops);

    // No drop is sent: entering C's row while A is the dragged rule, then clearing the dragged ID,
    // is enough to turn ABC into BCA.
    state().setDraggedRuleID(a.id);
    QMimeData mime;
    QDragEnterEvent enter(rowOf(c)->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rowOf(c), &enter);
    settle();
    state().setDraggedRuleID(std::nullopt);
    settle();
    ASSERT_EQ(order(), "BCA");
    // The note of the move brings its Undo and close buttons, after the list's own.
    ASSERT_TRUE(view->undoBar()->isVisible());
    view->defaultBrowserButton()->setFocus();
    const QList<QWidget *> withNote = tabStops();
    expectTabOrder(withNote);
    // The note's two buttons must come at the very end of the round: with n stops before, they are
    // at n and n + 1.
    EXPECT_EQ(withNote.mid(0, stops.size()), stops);
    EXPECT_EQ(withNote.size(), stops.size() + 2);
    view->undoBar()->hide();
    view->defaultBrowserButton()->setFocus();
    EXPECT_EQ(tabStops(), stops);
}

TEST_F(KeyboardTest, KeysSelectMoveFlipEditAndRemoveRules)
{
    RulesListView *list = view->rulesList();
    list->setFocus();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));

    // Nothing is selected yet, so the first Down takes the top rule and the second moves on to B.
    type("Down");
    ASSERT_TRUE(waitUntil([&] { return state().selectedRuleID() == a.id; }));
    type("Down");
    ASSERT_TRUE(waitUntil([&] { return state().selectedRuleID() == b.id; }));
    EXPECT_TRUE(rowOf(b)->isSelected());

    type("alt+Up");
    ASSERT_TRUE(waitUntil([&] { return order() == "BAC"; }));
    EXPECT_EQ(saves->size(), 1) << "saved like a drag";
    EXPECT_EQ(state().selectedRuleID(), b.id);
    // This key should change nothing, so there is nothing to wait for. The Down after it serves as
    // the marker: keys are handled in order, so once A is selected the second alt+Up has been
    // dealt with too.
    type("alt+Up");
    type("Down");
    ASSERT_TRUE(waitUntil([&] { return state().selectedRuleID() == a.id; }));
    EXPECT_EQ(order(), "BAC") << "the first rule goes no higher";

    type("space");
    // Index 1 is A, as the order is now BAC.
    ASSERT_TRUE(waitUntil([&] { return !store.rules().at(1).isEnabled; }));
    EXPECT_EQ(rowOf(a)->titleTone(), Style::Tone::secondary);

    type("Return");
    ASSERT_TRUE(waitUntil([&] { return view->sheet() != nullptr; }));
    EXPECT_EQ(state().editingRule()->id, a.id);
    // Focus goes to the dialog as a window manager would give it.
    view->sheet()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return view->sheet()->isActiveWindow(); }));
    type("Escape");
    ASSERT_TRUE(waitUntil([&] { return view->sheet() == nullptr; }));
    // There is no window manager to give the window back its focus.
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return list->hasFocus(); }));
    EXPECT_EQ(order(), "BAC") << "cancelled";

    type("Delete");
    ASSERT_TRUE(waitUntil([&] { return order() == "BC"; }));
    EXPECT_EQ(state().selectedRuleID(), std::nullopt);
    // Removing A cleared the selection, so Up starts from the bottom of BC and takes C, which
    // BackSpace then removes as Delete did A.
    type("Up");
    ASSERT_TRUE(waitUntil([&] { return state().selectedRuleID() == c.id; }));
    type("BackSpace");
    ASSERT_TRUE(waitUntil([&] { return order() == "B"; }));
}

} // namespace
