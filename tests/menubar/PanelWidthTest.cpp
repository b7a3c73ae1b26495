// The panel at the desktop's font sizes, on a screen of a small laptop's size (1366 by 768, as
// this program's environment sets it).
#include "menubar/MenuBarView.h"
#include "menubar/MenuButton.h"
#include "menubar/PanelWindow.h"
#include "MenuBarFixture.h"
#include "support/ScopedPointSize.h"
#include "ui/ElidedLabel.h"
#include "ui/Style.h"

#include <QApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace {

// As wide as its names ask, within its bounds.
class PanelWidthTest : public ::testing::TestWithParam<int> {
protected:
    MenuBarFixture f;

    std::unique_ptr<MenuBarView> makeView() { return std::make_unique<MenuBarView>(f.services, MenuBarActions{}); }
    // Laid out at its fitting size and shown, as the panel does.
    static void show(MenuBarView &view)
    {
        view.resize(fittingSize(view));
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    }
    void SetUp() override
    {
        m_pointSize.emplace(GetParam());
    }
    void TearDown() override { m_pointSize.reset(); }

    // Every one-line text on show that is elided, and every button narrower than its text.
    static QStringList cut(const QWidget &view)
    {
        QStringList found;
        for (const ElidedLabel *label : view.findChildren<ElidedLabel *>()) {
            if (label->isVisibleTo(&view) && label->maxLines() == 1 && label->shownLines(label->width()) != QStringList{label->text()})
                found << label->text();
        }
        for (const MenuButton *button : view.findChildren<MenuButton *>()) {
            if (button->width() < button->sizeHint().width())
                found << button->text();
        }
        return found;
    }

private:
    std::optional<ScopedPointSize> m_pointSize;
};

TEST_P(PanelWidthTest, TheNamesShowWholeUpToTheBoundAndAreElidedOnlyPastIt)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", "/f"};
    firefox.profiles = {{"x7k2.Work", "Work Profile"}};
    f.detector.setBrowsers({firefox, {"org.chromium.Chromium", "Chromium Web Browser", "/c"}});
    f.appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird Mail", "/t"}});
    Rule review = makeRule("Code review from mail", "github.com", "org.chromium.Chromium", true,
                           QString("org.mozilla.Thunderbird"));
    review.privateWindow = true;
    Rule work = makeRule("Work sites", "wiki.example.com", "org.mozilla.firefox", true, QString("org.mozilla.Thunderbird"));
    work.browserProfile = QStringLiteral("x7k2.Work");
    f.store.setRules({work, review});
    f.debugStore.setLastEvent({"https://github.com/zorvet/pathwick/pull/" + QString("1234/").repeated(30),
                               {"org.mozilla.Thunderbird"}, "Matched rule", {}, "org.mozilla.firefox", "x7k2.Work"});
    {
        auto view = makeView();
        show(*view);
        EXPECT_EQ(cut(*view).join(u'|').toStdString(), "") << "nothing is cut below the bound";
        EXPECT_GE(view->width(), view->leastWidth());
        EXPECT_LE(view->width(), view->mostWidth());
        EXPECT_LE(view->mostWidth(), view->screen()->availableGeometry().width());
        EXPECT_LT(view->width(), view->mostWidth()) << "the long link wraps rather than widening the panel";
        const auto *line = view->findChild<ElidedLabel *>("lastLinkLine");
        ASSERT_NE(line, nullptr);
        EXPECT_LE(line->shownLines(line->width()).size(), 2);
        EXPECT_GE(line->height(), line->heightForWidth(line->width()));
    }

    // The panel grows with the font: its least width at least as the font asks.
    EXPECT_GE(makeView()->leastWidth(), 26 * QFontMetrics(Style::font(Style::Text::body)).averageCharWidth());

    // A name longer than the bound: the panel stops at the bound, and only that name gives way.
    f.store.setRules({work, makeRule(QString("A very long rule name ").repeated(12), "", "org.mozilla.firefox")});
    auto view = makeView();
    show(*view);
    EXPECT_EQ(view->width(), view->mostWidth());
    QStringList titles;
    for (const QString &text : cut(*view))
        titles << text;
    EXPECT_EQ(titles, QStringList{QString("A very long rule name ").repeated(12)});
}

INSTANTIATE_TEST_SUITE_P(FontSizes, PanelWidthTest, ::testing::Values(9, 11, 13, 16, 20),
                         [](const auto &info) { return std::to_string(info.param) + "pt"; });

} // namespace
