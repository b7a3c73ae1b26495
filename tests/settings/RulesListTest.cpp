/*
 * Drives the settings window's rules list through synthetic mouse, drag and wait steps and checks
 * what its rows show and what the store holds afterwards. Tests built on the fixture call open()
 * with their rules first, then act on rows or on the store, let pending events run with settle(),
 * and read the result back through rows(), rowOf() and order(). Rows, view state and store are
 * compared against each other, so an edit has to arrive in the right places. The contrast test
 * stands apart: it needs no window and measures text colours from two palettes.
 */
#include "SettingsFixture.h"

#include "settings/SwitchButton.h"
#include "ui/Style.h"
#include "ui/RegexValidation.h"

#include <QApplication>
#include <QMimeData>
#include <QPointer>
#include <QScrollBar>

#include <cmath>

#include "support/Wait.h"

namespace {

// GoogleTest makes a new fixture object for each test, so these rules get new ids per test but
// keep them within one. Copies of a rule therefore still find its row, since rowOf() compares ids.
class RulesListTest : public SettingsViewTest {
protected:
    // One-letter names let order() spell the store's sequence as a short string such as "BACD".
    Rule a = makeRule("A", "a.com"), b = makeRule("B", "b.com"), c = makeRule("C", "c.com"), d = makeRule("D", "d.com");

    // What a drag passing over a row delivers to it; returns whether the row took it.
    bool enter(RuleRow *row, const QString &text = {})
    {
        QMimeData mime;
        mime.setText(text);
        // The event goes straight to the row and no real drag runs. sendEvent() returns only after
        // delivery, so the mime data and the event can live on the stack, and the row's verdict is
        // still readable after settle().
        QDragEnterEvent event(row->rect().center(), Qt::MoveAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(row, &event);
        settle();
        return event.isAccepted();
    }
    bool drop(RuleRow *row)
    {
        // The mime data stays empty because the rule being moved is known from the view state's
        // draggedRuleID, not from the payload.
        QMimeData mime;
        QDropEvent event(QPointF(row->rect().center()), Qt::MoveAction, &mime, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(row, &event);
        settle();
        return event.isAccepted();
    }
};

} // namespace

TEST_F(RulesListTest, RowShowsItsRuleWithNamesFromTheDetectors)
{
    const Rule appAndPattern = makeRule("Mail", "github.com", Rule::MatchType::domain,
                                        "org.chromium.Chromium", "org.mozilla.Thunderbird");
    // With neither name nor pattern, the title falls back to "App Rule" and the details skip the
    // pattern part, leaving only the source application and the browser.
    const Rule appOnly = makeRule("", "", Rule::MatchType::regex, "org.sample.Viewer", "im.riot.Riot");
    open({appAndPattern, appOnly});
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().at(0)->titleText(), "Mail");
    EXPECT_EQ(rows().at(0)->detailTexts(),
              (QStringList{"Thunderbird", "·", "Domain:", "github.com", "→", "Chromium"}));
    EXPECT_EQ(rows().at(1)->titleText(), "App Rule");
    // A browser nothing installed has is marked.
    EXPECT_EQ(rows().at(1)->detailTexts(), (QStringList{"Element", "→", "Viewer", "not installed"}));
    EXPECT_EQ(rows().at(1)->detailSymbols(), (QList<Symbol>{Symbol::appBadge, Symbol::exclamationmarkTriangleFill}));

    // Names follow the detector's list when it is published later.
    browsers.setBrowsers({{"org.sample.Viewer", "Sample Viewer", {}}});
    // There is no settle() before this check, so the rows must have taken the new names by the
    // time setBrowsers() returns.
    EXPECT_EQ(rows().at(1)->detailTexts(), (QStringList{"Element", "→", "Sample Viewer"}));
    // The new list replaces the old one, so Chromium is no longer detected:
    // "org.chromium.Chromium" is shown as "Chromium" and gains the mark.
    EXPECT_EQ(rows().at(0)->detailTexts(), (QStringList{"Thunderbird", "·", "Domain:", "github.com", "→", "Chromium",
                                                         "not installed"}))
        << "falls back to the id's last piece";
}

TEST_F(RulesListTest, ARegularExpressionThatDoesNotCompileIsMarkedAndSaysWhy)
{
    // The quantifier's minimum of 3 exceeds its maximum of 1, which makes the expression invalid.
    const Rule broken = makeRule("Broken", "a{3,1}", Rule::MatchType::regex);
    const Rule fine = makeRule("Fine", "^https://a\\.com/", Rule::MatchType::regex);
    open({broken, fine});
    EXPECT_EQ(rowOf(broken)->detailSymbols(), (QList<Symbol>{Symbol::exclamationmarkTriangleFill}));
    // The tooltip has to be the validator's own message, so the list and the validation cannot
    // drift apart in wording.
    EXPECT_EQ(rowOf(broken)->toolTip(), *regexError(broken.pattern));
    EXPECT_TRUE(rowOf(broken)->toolTip().startsWith("Invalid regex 'a{3'"));
    EXPECT_TRUE(rowOf(fine)->detailSymbols().isEmpty());
    EXPECT_TRUE(rowOf(fine)->toolTip().isEmpty());

    // The copy keeps the id, so rowOf(broken) goes on finding the row after its pattern has
    // changed.
    Rule mended = broken;
    mended.pattern = QStringLiteral("a{1}");
    store.update(mended);
    settle();
    EXPECT_TRUE(rowOf(broken)->detailSymbols().isEmpty());
    EXPECT_TRUE(rowOf(broken)->toolTip().isEmpty());
}

TEST_F(RulesListTest, ARuleThatCanNeverDecideIsMarkedWithTheRulesThatDecideFirst)
{
    Rule site = makeRule("Google", "*.google.com", Rule::MatchType::domain);
    const Rule docs = makeRule("Docs", "docs.google.com", Rule::MatchType::domain, "org.chromium.Chromium");
    const Rule again = makeRule("Again", "*.google.com", Rule::MatchType::domain);
    // Order matters here, as an earlier rule wins. Google is rule 1 and its wildcard covers
    // docs.google.com, so Docs at 2 is never reached; Again at 4 repeats both pattern and browser
    // and counts as a duplicate; B at 3 matches something else.
    open({site, docs, b, again});
    EXPECT_EQ(rowOf(docs)->detailTexts(),
              (QStringList{"Domain:", "docs.google.com", "→", "Chromium", "·", "never reached"}));
    EXPECT_EQ(rowOf(docs)->detailSymbols(), (QList<Symbol>{Symbol::exclamationmarkTriangleFill}));
    EXPECT_EQ(rowOf(docs)->toolTip(), "Never reached: rule 1 \"Google\" catches every link it would.");
    EXPECT_EQ(rowOf(again)->toolTip(), "Duplicate of rule 1 \"Google\".");
    EXPECT_EQ(rowOf(again)->checkMark()->shortText, "duplicate");
    EXPECT_FALSE(rowOf(site)->checkMark());
    EXPECT_FALSE(rowOf(b)->checkMark());
    EXPECT_TRUE(rowOf(b)->toolTip().isEmpty());

    // Switched off, the first rule catches nothing: the marks go with the edit that made them wrong.
    QTest::mouseClick(rowOf(site)->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(rowOf(docs)->checkMark());
    // Docs now comes before Again but catches only part of its links, so Again stays unmarked.
    EXPECT_FALSE(rowOf(again)->checkMark());
    EXPECT_TRUE(rowOf(docs)->toolTip().isEmpty());
    EXPECT_FALSE(rowOf(docs)->detailTexts().contains("never reached"));
    // And the rule that came later now shadows the one between.
    store.moveRule(again.id, 1);
    settle();
    EXPECT_EQ(rowOf(docs)->toolTip(), "Never reached: rule 2 \"Again\" catches every link it would.");
}

TEST_F(RulesListTest, RowNamesTheProfileAndMarksAPrivateWindow)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
    // The first string is the profile's id, which the rule stores; the second is the name the row
    // shows.
    firefox.profiles = {{"x7k2.Work", "Work"}};
    browsers.setBrowsers({firefox});
    Rule work = makeRule("Work", "corp.example", Rule::MatchType::contains, "org.mozilla.firefox");
    work.browserProfile = QStringLiteral("x7k2.Work");
    work.privateWindow = true;
    open({work});
    EXPECT_EQ(rows().at(0)->detailTexts(),
              (QStringList{"Contains:", "corp.example", "→", "Firefox · Work", "·", "Private"}));
}

TEST_F(RulesListTest, SwitchChangesOnlyThatRuleAndDimsTheRow)
{
    open({a, b, c});
    RuleRow *row = rowOf(b);
    EXPECT_EQ(row->titleTone(), Style::Tone::primary);
    // The four tones belong to "Contains:", the pattern, the arrow and the browser, so only the
    // pattern is blue.
    EXPECT_EQ(row->detailTones(), (QList<Style::Tone>{Style::Tone::secondary, Style::Tone::blue,
                                                       Style::Tone::secondary, Style::Tone::secondary}));
    QTest::mouseClick(row->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "ABC");
    EXPECT_FALSE(store.rules().at(1).isEnabled);
    EXPECT_TRUE(store.rules().at(0).isEnabled);
    EXPECT_TRUE(store.rules().at(2).isEnabled);
    // One click must cause exactly one save.
    EXPECT_EQ(saves->size(), 1);
    // Off, the row reads in the secondary tone, the pattern too.
    EXPECT_EQ(rowOf(b)->titleTone(), Style::Tone::secondary);
    EXPECT_EQ(rowOf(b)->detailTones(), QList<Style::Tone>(4, Style::Tone::secondary));
    EXPECT_FALSE(rowOf(b)->enableSwitch()->isChecked());

    QTest::mouseClick(rowOf(b)->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(store.rules().at(1).isEnabled);
    EXPECT_EQ(rowOf(b)->titleTone(), Style::Tone::primary);
}

// Every tone that colours text in the rules list and the editor reads at 4.5:1 or better against
// the window, in a light and in a dark scheme.
TEST(Contrast, TextTonesReadAgainstTheWindowInBothSchemes)
{
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by
    // how bright the eye finds it. Black gives 0 and white gives 1.
    const auto luminance = [](const QColor &color) {
        const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
    };
    // A translucent tone has to be blended with the window before it is measured, because its raw
    // colour is not what the reader sees. Black at alpha 0.6 over a channel of 0.95 gives 0.4 *
    // 0.95 = 0.38.
    const auto over = [](const QColor &top, const QColor &under) {
        const qreal a = top.alphaF();
        return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                                top.blueF() * a + under.blueF() * (1 - a));
    };
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xF3, 0xF3, 0xF4));
    light.setColor(QPalette::WindowText, Qt::black);
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35)); // Fusion's dark window
    dark.setColor(QPalette::WindowText, QColor(0xEC, 0xEC, 0xEE));
    for (const QPalette &palette : {light, dark}) {
        for (const Style::Tone tone : {Style::Tone::primary, Style::Tone::secondary, Style::Tone::blue,
                                       Style::Tone::purple, Style::Tone::red}) {
            const QColor window = palette.color(QPalette::Window);
            const qreal a = luminance(over(Style::color(tone, palette), window)), b = luminance(window);
            // The lighter luminance goes on top whichever of text and window it is, so one formula
            // serves both schemes. Opaque black on the light window gives about (0.897 + 0.05) /
            // 0.05, or 18.9.
            EXPECT_GE((std::max(a, b) + 0.05) / (std::min(a, b) + 0.05), 4.5)
                << int(tone) << (Style::isDark(palette) ? " dark" : " light");
        }
    }
}

TEST_F(RulesListTest, ClickSelectsClickOnEmptySpaceDeselectsDoubleClickEdits)
{
    Rule disabled = makeRule("B", "b.com", Rule::MatchType::contains, "org.mozilla.firefox",
                             nullptr, false);
    // The second rule is switched off to show that a disabled row can still be selected.
    open({a, disabled});
    QTest::mouseClick(rowOf(disabled), Qt::LeftButton, {}, rowOf(disabled)->rect().center());
    EXPECT_EQ(state().selectedRuleID(), disabled.id);
    EXPECT_TRUE(rowOf(disabled)->isSelected());
    EXPECT_FALSE(rowOf(a)->isSelected());
    EXPECT_EQ(rowOf(disabled)->titleTone(), Style::Tone::secondary) << "selected and still dimmed";

    QWidget *canvas = view->rulesList()->widget();
    // Two rows leave the lower part of the canvas free, so a point 5 pixels above its bottom edge
    // hits no row.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(canvas->width() / 2, canvas->height() - 5));
    EXPECT_EQ(state().selectedRuleID(), std::nullopt);
    EXPECT_FALSE(rowOf(disabled)->isSelected());

    QTest::mouseDClick(rowOf(a), Qt::LeftButton, {}, rowOf(a)->rect().center());
    settle();
    // Asserted rather than expected, because the next line dereferences it.
    ASSERT_TRUE(state().editingRule());
    EXPECT_EQ(state().editingRule()->id, a.id);
    ASSERT_NE(view->sheetEditor(), nullptr);
    EXPECT_EQ(view->sheetEditor()->titleText(), "Edit Rule");
}

TEST_F(RulesListTest, DraggingReordersLiveAsItPassesOverRows)
{
    open({a, b, c, d});
    state().setSelectedRuleID(a.id);
    state().setDraggedRuleID(a.id);
    EXPECT_EQ(rowOf(a)->contentOpacity(), 0.55);
    // The dragged rule takes the place of the row it enters: A over B turns ABCD into BACD, over C
    // into BCAD, over D into BCDA. Each entry is saved at once, so the count rises by one per
    // step.
    const std::pair<Rule, const char *> steps[] = {{b, "BACD"}, {c, "BCAD"}, {d, "BCDA"}};
    int step = 0;
    for (const auto &[target, expected] : steps) {
        EXPECT_TRUE(enter(rowOf(target)));
        EXPECT_EQ(order(), expected);
        EXPECT_EQ(saves->size(), ++step);
        // The list follows the store, and the dragged row slides under the pointer.
        QStringList shown;
        for (RuleRow *row : rows())
            shown << row->titleText();
        EXPECT_EQ(shown.join(QString()), expected);
    }
    // After a live move the pointer rests on the dragged row itself. That row must still accept,
    // since Qt delivers a drop only where the drag was accepted.
    EXPECT_TRUE(enter(rowOf(a)));
    EXPECT_EQ(order(), "BCDA") << "its own row does not move it";
    EXPECT_TRUE(drop(rowOf(a)));
    EXPECT_EQ(state().draggedRuleID(), std::nullopt);
    EXPECT_EQ(rowOf(a)->contentOpacity(), 1.0);
    EXPECT_EQ(state().selectedRuleID(), a.id) << "reordering keeps the selection";
    // The drop only ends the drag; the three saves came from the three moves.
    EXPECT_EQ(saves->size(), 3);
}

// A drag held near the bottom or top edge of a long list scrolls it that way, and stops in the
// middle and when the drag ends.
TEST_F(RulesListTest, ADragNearAnEdgeScrollsTheList)
{
    // Enough rules that the list can scroll well past the distances checked below.
    const QList<Rule> many = numberedRules(200);
    open(many);
    RulesListView *list = view->rulesList();
    QScrollBar *bar = list->verticalScrollBar();
    state().setDraggedRuleID(many.first().id);
    QMimeData mime;
    // Over the row nearest to `viewportY` from `towards` (rows have gaps between them).
    const auto dragOver = [&](int viewportY, int towards) {
        // Tries one pixel row after another and stops before `towards`: dragOver(2, 20) looks at 2
        // to 19. It returns false when no row lies there, which the callers assert on.
        for (int y = viewportY; y != towards; y += towards > viewportY ? 1 : -1) {
            const QPoint at(list->viewport()->width() / 2, y);
            for (RuleRow *row : rows()) {
                // Rows sit in the scrolled canvas, so their place is mapped to the viewport before
                // it is compared with the pointer.
                const QRect shown(row->mapTo(list->viewport(), QPoint(0, 0)), row->size());
                if (!shown.contains(at))
                    continue;
                // Entering a row is what a drag's moves deliver first; it also moves the dragged rule.
                QDragEnterEvent enter(row->mapFrom(list->viewport(), at), Qt::MoveAction, &mime, Qt::LeftButton,
                                      Qt::NoModifier);
                QCoreApplication::sendEvent(row, &enter);
                return true;
            }
        }
        return false;
    };
    const int height = list->viewport()->height();
    ASSERT_TRUE(dragOver(height - 2, height - 20));
    // Only one event was sent, so the scrolling has to continue by itself while the drag rests
    // there.
    ASSERT_TRUE(waitUntil([&] { return bar->value() > 2 * list->rowPitch(); }));
    ASSERT_TRUE(dragOver(height / 2, 0));
    const int stopped = bar->value();
    // The condition never holds, so this simply waits out the timeout and gives any leftover
    // scrolling time to show.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(bar->value(), stopped);

    ASSERT_TRUE(dragOver(2, 20));
    // The bar stopped more than two row pitches down, which leaves room to move up by more than
    // one.
    ASSERT_TRUE(waitUntil([&] { return bar->value() < stopped - list->rowPitch(); }));
    // Clearing the id is the only signal given; no leave or drop event reaches a row.
    state().setDraggedRuleID(std::nullopt);
    const int ended = bar->value();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(bar->value(), ended) << "the drag's end stops the scrolling";
}

TEST_F(RulesListTest, ForeignDragsAreRefusedByEveryRow)
{
    open({a, b, c});
    // The text is the id of a rule in this very list, yet no drag was started in the view state,
    // so the payload alone must not move anything.
    for (RuleRow *row : rows())
        EXPECT_FALSE(enter(row, QUuid(a.id).toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(saves->size(), 0);
}

TEST_F(RulesListTest, ADragStartsOnlyFromTheHandleAndEndingItClears)
{
    open({a, b});
    QList<std::optional<QUuid>> seen;
    // Records the value at every change, so a drag that starts and ends within one call still
    // leaves both steps behind.
    QObject::connect(&state(), &SettingsViewState::draggedRuleIDChanged, &state(),
                     [&] { seen.append(state().draggedRuleID()); });
    RuleRow *row = rowOf(b);
    // Qt's threshold plus a margin, so the movement is long enough to count as a drag.
    const int distance = QApplication::startDragDistance() + 4;

    // Half the handle's x lies to the left of the handle, over the row's text.
    const QPoint onTitle(row->dragHandle()->x() / 2, row->height() / 2);
    QTest::mousePress(row, Qt::LeftButton, {}, onTitle);
    QTest::mouseMove(row, onTitle + QPoint(distance, 0));
    QTest::mouseRelease(row, Qt::LeftButton, {}, onTitle + QPoint(distance, 0));
    EXPECT_TRUE(seen.isEmpty());

    // This platform ends every drag at once without a drop, like a drag released outside.
    const QPoint onHandle = row->dragHandle()->geometry().center();
    QTest::mousePress(row, Qt::LeftButton, {}, onHandle);
    QTest::mouseMove(row, onHandle + QPoint(0, distance));
    QTest::mouseRelease(row, Qt::LeftButton, {}, onHandle + QPoint(0, distance));
    settle();
    // Exactly two changes: the id is set when the drag starts and cleared when it ends.
    EXPECT_EQ(seen, (QList<std::optional<QUuid>>{b.id, std::nullopt}));
    EXPECT_EQ(order(), "AB");
}

TEST_F(RulesListTest, RowsAreKeptAcrossReorderingAndLeaveOnRemoval)
{
    open({a, b, c});
    // A QPointer turns null when its widget is deleted, so the old rows can be checked without
    // touching freed memory.
    QPointer<RuleRow> rowA = rowOf(a), rowC = rowOf(c);
    store.moveRule(a.id, 2);
    settle();
    // The same widget must have been moved, not replaced by a new one.
    EXPECT_EQ(rowOf(a), rowA.data());
    store.setRules({a, b});
    settle();
    EXPECT_EQ(rows().size(), 2);
    EXPECT_EQ(rowOf(c), nullptr);
    // A removed row may be either deleted or just hidden.
    EXPECT_TRUE(rowC.isNull() || !rowC->isVisible());
}

TEST_F(RulesListTest, ALongListBuildsOnlyTheRowsInViewAndAnEditRedrawsOnlyItsRow)
{
    open(numberedRules(1000));
    RulesListView *list = view->rulesList();
    // Integer division drops the partly visible row and the 1 restores it: a 400 pixel viewport
    // with a pitch of 60 gives 6 + 1 = 7, so at most 11 of the 1000 rows may exist.
    const int inView = list->viewport()->height() / list->rowPitch() + 1;
    ASSERT_FALSE(rows().isEmpty());
    EXPECT_LE(rows().size(), inView + 4) << "only the rows in view and a few around them";
    EXPECT_EQ(rows().first()->titleText(), "0");

    // The rows' own texts survive an edit of another rule; the edited one is drawn anew.
    QHash<RuleRow *, QList<QPointer<QWidget>>> labels;
    for (RuleRow *row : rows()) {
        for (QWidget *child : row->findChildren<QWidget *>())
            labels[row].append(child);
    }
    QTest::mouseClick(rows().at(2)->enableSwitch(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(store.rules().at(2).isEnabled);
    EXPECT_EQ(rows().at(2)->titleTone(), Style::Tone::secondary);
    for (RuleRow *row : rows()) {
        if (row == rows().at(2))
            continue;
        // A row missing here was created after the edit, meaning an untouched row was replaced.
        ASSERT_TRUE(labels.contains(row));
        for (const QPointer<QWidget> &child : labels[row])
            EXPECT_FALSE(child.isNull()) << qPrintable(row->titleText());
    }

    // Scrolled to the end, the rows are the last rules, each where its index puts it.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    settle();
    EXPECT_EQ(rows().last()->titleText(), "999");
    EXPECT_LE(rows().size(), inView + 4);
    for (RuleRow *row : rows()) {
        const int index = row->titleText().toInt();
        // Titles equal indexes, so each position can be computed: 8 pixels above the first row,
        // then one pitch per rule. With a pitch of 60, rule 999 sits at 8 + 59940 = 59948.
        EXPECT_EQ(row->y(), 8 + index * list->rowPitch());
        EXPECT_EQ(row->height(), list->rowHeight());
    }
    // The visible slice in canvas coordinates, used to check that the last row's bottom edge can
    // be scrolled into view.
    const QRect shown(QPoint(0, list->verticalScrollBar()->value()), list->viewport()->size());
    EXPECT_TRUE(shown.contains(rows().last()->geometry().bottomLeft()));
}
