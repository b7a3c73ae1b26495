// The settings window at the desktop's font sizes, run once at scale 1 and once at scale 2 (the
// scale is the process's, so each is a test program of its own).
#include "SettingsFixture.h"

#include "settings/PreferencesPage.h"
#include "settings/SegmentedControl.h"
#include "settings/SettingsFooter.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "settings/TipsBanner.h"
#include "ui/Style.h"

#include "support/ScopedPointSize.h"
#include "support/Wait.h"

#include <QAbstractButton>
#include <QFontInfo>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <optional>

// The scale this program runs at, as its environment sets it.
#ifndef PATHWICK_LAYOUT_SCALE
#define PATHWICK_LAYOUT_SCALE 1
#endif

namespace {

class SettingsLayoutTest : public SettingsViewTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SettingsViewTest::SetUp();
        m_pointSize.emplace(GetParam());
    }
    void TearDown() override { m_pointSize.reset(); }

    // The window as the settings window opens: at the size its content asks for.
    void openAsTheWindowDoes(QList<Rule> rules)
    {
        open(std::move(rules));
        window->resize(view->sizeHint().expandedTo(view->minimumSizeHint()));
        settle();
    }

    static bool shows(const QWidget *widget, const QWidget *within)
    {
        return widget->isVisibleTo(within) && widget->window() == within->window();
    }

    // Every text on show in `within` that does not fit the rectangle it has; a rule's pattern
    // may give way where `patternsMayShrink`, as it is meant to in a narrow window.
    std::string cutTexts(const QWidget *within, bool patternsMayShrink = false)
    {
        QStringList cut;
        for (const StyledLabel *label : within->findChildren<StyledLabel *>()) {
            if (!shows(label, within) || label->isSymbol() || label->fullText().isEmpty())
                continue;
            if (patternsMayShrink && QFontInfo(label->font()).fixedPitch())
                continue;
            const bool wraps = label->wordWrap();
            if (!wraps && (label->shownText() != label->fullText() || label->width() < label->sizeHint().width()))
                cut << label->fullText();
            if (wraps && label->height() < label->heightForWidth(label->width()))
                cut << label->fullText();
        }
        for (const QAbstractButton *button : within->findChildren<QAbstractButton *>()) {
            if (shows(button, within) && !button->text().isEmpty()
                && (button->width() < button->sizeHint().width() || button->height() < button->sizeHint().height()))
                cut << button->text();
        }
        return cut.join(QStringLiteral(" | ")).toStdString();
    }

    // Pairs of widgets laid out side by side in one layout whose rectangles meet.
    static void collect(QLayout *layout, QList<const QWidget *> &into)
    {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem *item = layout->itemAt(i);
            if (item->widget() && !item->widget()->isHidden())
                into.append(item->widget());
            else if (item->layout())
                collect(item->layout(), into);
        }
    }
    std::string overlaps(const QWidget *within)
    {
        QStringList found;
        QList<const QWidget *> holders = {within};
        for (const QWidget *child : within->findChildren<QWidget *>())
            holders.append(child);
        for (const QWidget *holder : holders) {
            if (!holder->layout() || !shows(holder, within) || qobject_cast<const QScrollArea *>(holder))
                continue;
            QList<const QWidget *> laid;
            collect(const_cast<QWidget *>(holder)->layout(), laid);
            for (qsizetype i = 0; i < laid.size(); ++i) {
                for (qsizetype j = i + 1; j < laid.size(); ++j) {
                    if (laid.at(i)->geometry().intersects(laid.at(j)->geometry()))
                        found << QStringLiteral("%1 / %2 in %3")
                                     .arg(laid.at(i)->metaObject()->className(), laid.at(j)->metaObject()->className(),
                                          holder->objectName());
                }
            }
        }
        return found.join(QStringLiteral(" | ")).toStdString();
    }

    // Rows that show whole in the list's view.
    int wholeRows()
    {
        RulesListView *list = view->rulesList();
        const QRect shown = list->viewport()->rect();
        int whole = 0;
        for (RuleRow *row : rows()) {
            if (row->isVisible() && shown.contains(QRect(row->mapTo(list->viewport(), QPoint(0, 0)), row->size())))
                ++whole;
        }
        return whole;
    }

    void expectWholeAndApart(const char *where, bool patternsMayShrink)
    {
        SCOPED_TRACE(where);
        EXPECT_GE(wholeRows(), RulesListView::leastRows);
        EXPECT_EQ(cutTexts(window.get(), patternsMayShrink), "");
        EXPECT_EQ(overlaps(window.get()), "");
    }

private:
    std::optional<ScopedPointSize> m_pointSize;
};

// Sixty rules with and without a name, some from an application, as a real list has them.
QList<Rule> sixtyRules()
{
    QList<Rule> rules;
    for (int i = 0; i < 60; ++i) {
        const QByteArray name = i % 3 == 0 ? QByteArray() : "Rule " + QByteArray::number(i);
        const QByteArray pattern = "site" + QByteArray::number(i) + ".example.com";
        rules.append(makeRule(name.constData(), pattern.constData(), Rule::MatchType::domain,
                              i % 2 ? "org.mozilla.firefox" : "org.chromium.Chromium",
                              i % 5 == 0 ? "org.mozilla.Thunderbird" : nullptr));
    }
    return rules;
}

} // namespace

TEST_P(SettingsLayoutTest, SixtyRulesShowFiveWholeRowsAndNothingIsCutOrOverlaps)
{
    openAsTheWindowDoes(sixtyRules());
    ASSERT_EQ(window->devicePixelRatio(), PATHWICK_LAYOUT_SCALE);
    ASSERT_TRUE(view->tipsBanner()->isVisibleTo(window.get())) << "the banner takes its height too";
    expectWholeAndApart("as it opens", false);

    const QSize opened = window->size();
    window->resize(opened.width(), opened.height() + 200);
    settle();
    EXPECT_GE(view->rulesList()->viewport()->height(), 200 + RulesListView::leastRows * view->rulesList()->rowPitch())
        << "the list takes the height the window gains";

    // At its narrowest and lowest the window still shows all of it; only the list scrolls.
    window->resize(1, 1);
    settle();
    expectWholeAndApart("at the least size", true);
    EXPECT_GT(view->rulesList()->verticalScrollBar()->maximum(), 0);

    view->showPage(SettingsView::Page::preferences);
    settle();
    EXPECT_EQ(cutTexts(window.get()), "") << "the preferences at the least size";
    EXPECT_EQ(overlaps(window.get()), "");
}

TEST_P(SettingsLayoutTest, TheWidthStaysWhateverTheSettingsShow)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
    firefox.hasPrivateWindow = true;
    browsers.setBrowsers({firefox, {"org.chromium.Chromium", "Chromium", {}}});
    openAsTheWindowDoes(sixtyRules());
    const int width = view->sizeHint().width();
    const int least = view->minimumSizeHint().width();
    auto expectSameWidth = [&](const char *after) {
        settle();
        EXPECT_EQ(view->sizeHint().width(), width) << after;
        EXPECT_EQ(view->minimumSizeHint().width(), least) << after;
    };
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    expectSameWidth("a fallback with a private window");
    store.setFallbackPrivate(true);
    expectSameWidth("its private window on");
    store.setFallbackAsk(true);
    expectSameWidth("ask every time");
    desktop.current.byType.insert(QStringLiteral("x-scheme-handler/https"),
                                  QStringLiteral("com.zorvet.Pathwick.desktop"));
    previousDefault.checkPathwickDefault();
    ASSERT_TRUE(waitUntil([&] { return !view->defaultBrowserButton()->isEnabled(); }));
    expectSameWidth("Pathwick the default");
    store.setShowTipsEnabled(false);
    expectSameWidth("the tips off");
    view->showPage(SettingsView::Page::preferences);
    expectSameWidth("the preferences on show");
}

TEST_P(SettingsLayoutTest, TheRowsSwitchAndHandleGrowWithTheText)
{
    openAsTheWindowDoes(sixtyRules());
    const RuleRow *row = rows().first();
    const int text = QFontMetrics(Style::font(Style::Text::body)).height();
    const SwitchButton *toggle = row->enableSwitch();
    // The track is what shows of the switch: its height is the switch's less its focus ring's room.
    EXPECT_GE(toggle->height() - 8, text * 8 / 10) << "the switch stands as tall as the text beside it";
    EXPECT_GE(toggle->width(), toggle->sizeHint().width());
    EXPECT_GE(row->dragHandle()->height(), text * 8 / 10) << "and so does the handle";
    EXPECT_GE(row->dragHandle()->width(), row->dragHandle()->height());
    // Every row's switch and handle are the same, so that the columns line up.
    for (const RuleRow *other : rows()) {
        if (!other->isVisible())
            continue;
        EXPECT_EQ(other->enableSwitch()->geometry(), toggle->geometry());
        EXPECT_EQ(other->dragHandle()->width(), row->dragHandle()->width());
    }
}

// The scale is in the names, so that the two programs' tests have names of their own.
INSTANTIATE_TEST_SUITE_P(FontSizes, SettingsLayoutTest, ::testing::Values(9, 11, 13, 16, 20), [](const auto &info) {
    return std::to_string(info.param) + "ptAtScale" + std::to_string(PATHWICK_LAYOUT_SCALE);
});

#if PATHWICK_LAYOUT_SCALE == 1
TEST_F(SettingsViewTest, AtTheDefaultFontTheWindowFitsASmallLaptopScreen)
{
    open(numberedRules(60));
    // The window opens at the size its content asks for within the screen (as the settings
    // window's host sizes it), so it fits wherever its least size fits: here with room left for
    // a panel and the window's title bar.
    const QSize least = view->minimumSizeHint();
    EXPECT_LE(least.width(), 1366);
    EXPECT_LE(least.height(), 768 - 80);
    EXPECT_LE(view->sizeHint().width(), 1366);
}
#endif

#if PATHWICK_LAYOUT_SCALE == 1
// In a right-to-left window a rule titled by its pattern must read as the pattern is written:
// the bidirectional algorithm would otherwise move its neutral characters ("^", "/", ".*") around.
TEST(RightToLeft, APatternTitleReadsLeftToRightAlignedAsTheLayoutAligns)
{
    const QString pattern = QStringLiteral("^https://([a-z]+\\.)?corp\\.example\\.com/.*");
    const auto drawn = [&](Qt::LayoutDirection direction, bool leftToRight, Qt::Alignment alignment) {
        QApplication::setLayoutDirection(direction);
        StyledLabel label(pattern, Style::Text::body, Style::Tone::primary, StyledLabel::Lines::one);
        label.setAlignment(alignment);
        label.setTextLeftToRight(leftToRight);
        label.resize(label.sizeHint().width() + 80, label.sizeHint().height());
        QImage image = label.grab().toImage();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        return image;
    };
    // What a left-to-right window shows, pushed to the right edge where a right-to-left one puts it.
    const QImage expected = drawn(Qt::LeftToRight, false, Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    EXPECT_EQ(drawn(Qt::RightToLeft, true, Qt::AlignLeft | Qt::AlignVCenter), expected);
    // Without it the same text is drawn in another order.
    EXPECT_NE(drawn(Qt::RightToLeft, false, Qt::AlignLeft | Qt::AlignVCenter), expected);
}
#endif
