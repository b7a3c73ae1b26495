/*
 * Routes links through a real rules engine and checks what the Recent Links page of the settings
 * window makes of them. A routed link is recorded in the debug store, from where the list of
 * recent links feeds the page; the launcher notes launches instead of starting browsers. The
 * page's buttons then lead on to the rule editor, to the panel that tests a link, or to a callback
 * that collects what should be opened again. Rules and the fallback browser live in the one store
 * that engine, list and window share. The tests open the window first and route afterwards, then
 * choose a row before they press a button that acts on it.
 */
#include "SettingsFixture.h"

#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "settings/RecentLinksPage.h"
#include "settings/SegmentedControl.h"
#include "settings/SwitchButton.h"
#include "settings/TestLinkPanel.h"
#include "storage/RecentLinks.h"
#include "support/RecordingLauncher.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

namespace {

const QString kThunderbird = QStringLiteral("org.mozilla.Thunderbird");

// The settings window with its Recent Links, fed by the engine the program routes with.
class RecentLinksPageTest : public SettingsViewTest {
protected:
    // The order of these members matters: the launcher takes the debug store, the engine takes
    // both, and the recent links read the debug store, so it has to be built before the others.
    InterceptDebugStore debug;
    RecordingLauncher launcher{&debug};
    RulesEngine engine{store, debug, launcher, QStringLiteral("com.zorvet.Pathwick")};
    RecentLinks recent{debug, store};
    QList<LaunchRequest> openedAgain;

    void SetUp() override
    {
        SettingsViewTest::SetUp();
        // The page hands its request to this callback and launches nothing, so a test can tell
        // what was asked for from what the engine launched. The access is set before a test calls
        // open().
        recentAccess.emplace(SettingsView::RecentLinksAccess{recent, [this](const LaunchRequest &request) {
                                                                 openedAgain << request;
                                                             }});
        // Firefox has one profile, with the key "w.Work" and the name "Work". Menus show the name,
        // while requests carry the key.
        browsers.setBrowsers({{"org.chromium.Chromium", "Chromium", {}},
                              {"org.mozilla.firefox", "Firefox", {}, Packaging::native, true,
                               {{QStringLiteral("w.Work"), QStringLiteral("Work")}}}});
    }
    // The text must parse as a link, since the result is used without a check. The sources are the
    // identifiers of the applications the link came from; none means the source is unknown. Events
    // are settled so that the page has caught up on return.
    void route(const QString &text, const QStringList &sources = {})
    {
        engine.route(*Link::parse(text), sources);
        settle();
    }
    RecentLinksPage *page() { return view->recentLinks(); }
    QTreeWidget *list() { return page()->list(); }
    // Reads a row as the user sees it, column by column. The index must be that of a row in the
    // list, as topLevelItem gives null for others.
    QStringList row(int index)
    {
        QStringList texts;
        for (int column = 0; column < list()->columnCount(); ++column)
            texts << list()->topLevelItem(index)->text(column);
        return texts;
    }
    void choose(int index)
    {
        list()->setCurrentItem(list()->topLevelItem(index));
    }
};

} // namespace

TEST_F(RecentLinksPageTest, ShowsTheLastHundredNewestFirstInTheEnginesWords)
{
    // The rule asks for Thunderbird as the source. The same link can therefore take both ways
    // below: with that source it matches, without one it goes to the fallback.
    open({makeRule("Docs", "*.docs.example", Rule::MatchType::domain, "org.chromium.Chromium", "org.mozilla.Thunderbird")});
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    view->showPage(SettingsView::Page::recentLinks);
    EXPECT_EQ(view->pageSwitch()->segments(), (QStringList{"Rules", "Recent Links", "Preferences"}));
    EXPECT_EQ(view->page(), SettingsView::Page::recentLinks);
    EXPECT_TRUE(page()->emptyNote()->isVisible());
    EXPECT_FALSE(page()->makeRuleButton()->isEnabled());

    // Together with the two links after the loop 105 are routed, five more than the list keeps, so
    // numbers 1 to 5 drop out. Rows 0 and 1 hold the last two, row 2 holds 103, and row 99 holds
    // 103 - 97 = 6.
    for (int i = 1; i <= 103; ++i)
        route(QStringLiteral("https://example.com/%1").arg(i));
    route(QStringLiteral("https://a.docs.example/page"), {kThunderbird});
    route(QStringLiteral("https://a.docs.example/page"));
    ASSERT_EQ(list()->topLevelItemCount(), 100);
    EXPECT_TRUE(list()->isVisible());
    // Time, link, source, decision, browser.
    const QStringList fromNowhere = row(0);
    // The first column is the time of routing, which differs from run to run. It is left out here
    // and only its format is checked further down.
    EXPECT_EQ(fromNowhere.mid(1), (QStringList{"https://a.docs.example/page", "Unknown",
                                               "Fallback -> org.mozilla.firefox", "Firefox"}));
    EXPECT_EQ(row(1).mid(1), (QStringList{"https://a.docs.example/page", "Thunderbird",
                                          "Matched rule -> org.chromium.Chromium", "Chromium"}));
    EXPECT_EQ(row(2).at(1), QStringLiteral("https://example.com/103"));
    EXPECT_EQ(row(99).at(1), QStringLiteral("https://example.com/6"));
    EXPECT_TRUE(QTime::fromString(row(0).at(0), QStringLiteral("HH:mm:ss")).isValid()) << row(0).at(0).toStdString();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(row(i).at(3), recent.links().at(i).event.decision);

    // The chosen link stays chosen as newer ones come.
    choose(1);
    // The new link pushes the chosen one from row 1 to row 2 and puts the same address without a
    // source in its old place. Checking the source rather than the link text tells the two apart.
    route(QStringLiteral("https://example.com/later"));
    EXPECT_EQ(page()->chosenLink()->event.sourceAppIDs, QStringList{kThunderbird});

    page()->clearButton()->click();
    settle();
    EXPECT_EQ(list()->topLevelItemCount(), 0);
    EXPECT_TRUE(recent.links().isEmpty());
    EXPECT_TRUE(page()->emptyNote()->isVisible());
    EXPECT_FALSE(page()->clearButton()->isEnabled());
}

TEST_F(RecentLinksPageTest, MakeARuleOpensTheEditorFilledInFromTheLink)
{
    open();
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    // A link with a host gives a domain rule: the host is put in lower case, loses its closing dot
    // and keeps its umlaut. A mailto link has no host, so its scheme becomes a prefix. Of several
    // sources the first is taken.
    const struct {
        const char *link;
        QStringList sources;
        Rule::MatchType type;
        const char *pattern;
        const char *source;
    } cases[] = {
        {"https://Docs.Example.COM./x?y=1", {kThunderbird, QStringLiteral("im.riot.Riot")}, Rule::MatchType::domain,
         "docs.example.com", "org.mozilla.Thunderbird"},
        {"https://bücher.example/", {}, Rule::MatchType::domain, "bücher.example", ""},
        {"mailto:someone@example.com", {}, Rule::MatchType::prefix, "mailto:", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        route(QString::fromUtf8(c.link), c.sources);
        view->showPage(SettingsView::Page::recentLinks);
        // The link just routed is the newest, so it is row 0 however many cases went before.
        choose(0);
        page()->makeRuleButton()->click();
        settle();
        EXPECT_EQ(view->page(), SettingsView::Page::rules);
        RuleEditorView *editor = view->sheetEditor();
        ASSERT_TRUE(editor);
        EXPECT_FALSE(editor->isEditing()) << "a rule added, not one changed";
        EXPECT_EQ(editor->state().matchType, c.type);
        EXPECT_EQ(editor->state().pattern, QString::fromUtf8(c.pattern));
        EXPECT_EQ(editor->patternEditor()->toPlainText(), QString::fromUtf8(c.pattern));
        EXPECT_EQ(editor->state().sourceAppBundleID, QString::fromUtf8(c.source));
        EXPECT_EQ(editor->state().browserBundleID, QStringLiteral("org.mozilla.firefox")) << "where it opened";
        // The store is not emptied between the cases, so the rule is counted against the number
        // before saving.
        const qsizetype before = store.rules().size();
        editor->save();
        settle();
        ASSERT_EQ(store.rules().size(), before + 1);
        EXPECT_EQ(store.rules().last().pattern, QString::fromUtf8(c.pattern));
        EXPECT_FALSE(view->sheet());
    }
    // The next rule added by hand starts empty again.
    state().setShowingAddRule(true);
    settle();
    ASSERT_TRUE(view->sheetEditor());
    EXPECT_TRUE(view->sheetEditor()->state().pattern.isEmpty());
}

TEST_F(RecentLinksPageTest, OpenAgainOffersEveryBrowserAndProfileAndTestShowsTheLinkInTestALink)
{
    open({makeRule("Docs", "docs.example", Rule::MatchType::domain, "org.chromium.Chromium", "org.mozilla.Thunderbird")});
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    route(QStringLiteral("https://docs.example/a"), {kThunderbird});
    view->showPage(SettingsView::Page::recentLinks);
    choose(0);
    QMenu *menu = page()->openAgainMenu();
    // The menu is filled when it is about to show. Sending the signal by hand fills it without
    // opening a popup that would wait for input.
    Q_EMIT menu->aboutToShow();
    QStringList offered;
    for (QAction *action : menu->actions())
        offered << action->text();
    EXPECT_EQ(offered, (QStringList{"Chromium", "Firefox", "Firefox · Work"}));
    // Entry 2 is the Work profile of Firefox. The request below names browser and profile
    // separately.
    menu->actions().at(2)->trigger();
    ASSERT_EQ(openedAgain.size(), 1);
    EXPECT_EQ(openedAgain.first().linkText, QStringLiteral("https://docs.example/a"));
    EXPECT_EQ(openedAgain.first().bundleID, QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(openedAgain.first().profile, QStringLiteral("w.Work"));
    // The one launch is that of the engine, when the link was routed at the start.
    EXPECT_EQ(launcher.launches.size(), 1) << "the page opens nothing itself";

    // Test carries link and source over to the panel. Without the source the rule would not match,
    // so the line about the matched rule shows that both arrived.
    page()->testButton()->click();
    settle();
    EXPECT_EQ(view->page(), SettingsView::Page::rules);
    TestLinkPanel *test = view->testLink();
    EXPECT_EQ(test->linkField()->text(), QStringLiteral("https://docs.example/a"));
    EXPECT_EQ(test->sourcePicker()->currentData().toString(), kThunderbird);
    EXPECT_TRUE(test->shownLines().contains(QStringLiteral("Matched rule -> org.chromium.Chromium")))
        << test->shownLines().join(u'\n').toStdString();
    EXPECT_EQ(state().selectedRuleID(), store.rules().first().id);
}

TEST_F(RecentLinksPageTest, TheSwitchKeepsThemAcrossRestartsOnlyWhenTheUserSetsIt)
{
    open();
    view->showPage(SettingsView::Page::recentLinks);
    SwitchButton *keep = page()->keepSwitch();
    EXPECT_FALSE(keep->isChecked());
    keep->click();
    EXPECT_TRUE(store.keepRecentLinksEnabled());
    EXPECT_EQ(saves->count(), 1);
    // The store is changed behind the page's back, and the switch has to follow it just as the
    // store followed the switch.
    store.setKeepRecentLinksEnabled(false);
    EXPECT_FALSE(keep->isChecked());
}
