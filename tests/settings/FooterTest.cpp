/*
 * Works the settings window's footer, preferences, tips banner and default browser button, then
 * checks what reached the store, the login entry and the desktop. With the fixture, a test
 * prepares these, calls open() with its rules, clicks or picks, and counts in saves the requests
 * to save that followed. A value set directly in the store after open() stands for a change made
 * elsewhere, which the widgets have to show by themselves. What the desktop answers arrives later,
 * so those tests wait for it with waitUntil. The Pickers tests need no window: they bind a picker
 * to a local string.
 */
#include "SettingsFixture.h"

#include "settings/BundlePicker.h"
#include "settings/LinksSection.h"
#include "settings/PreferencesPage.h"
#include "settings/SettingsFooter.h"
#include "settings/StyledLabel.h"
#include "settings/SwitchButton.h"
#include "settings/TipsBanner.h"
#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

// Adds to the settings fixture what these tests share: three rules, short ways to the footer and
// the preferences, and a check for the empty state.
class FooterTest : public SettingsViewTest {
protected:
    // Made once for each test, so the ids in the list opened are the ones the test selects by
    // later.
    Rule a = makeRule("A"), b = makeRule("B"), c = makeRule("C");
    SettingsFooter *footer() { return view->footer(); }
    // The preferences, on show, so that clicks reach them.
    PreferencesPage *preferences()
    {
        // Calling this may change the page: afterwards the preferences cover the rules page. Once
        // they are on show, further calls only return them.
        if (view->page() != SettingsView::Page::preferences) {
            view->showPage(SettingsView::Page::preferences);
            settle();
        }
        return view->preferences();
    }
    bool showsEmptyState()
    {
        // Both halves are needed, since the list and the empty state must take each other's place.
        // isVisibleTo(window) leaves aside whether the window itself is on the screen.
        return view->emptyState()->isVisibleTo(window.get())
            && !view->rulesList()->isVisibleTo(window.get());
    }
};

// Answers the next message box shown, within five seconds, and keeps its text.
std::shared_ptr<QString> answerNextMessageBox()
{
    // Call this before the click that brings up the box: a box with its own event loop holds the
    // test inside that click, and only a timer already running can answer it. The text stays empty
    // if no box came. It is shared, so the timer can still write to it after the caller has let
    // go.
    auto text = std::make_shared<QString>();
    auto *timer = new QTimer;
    auto deadline = std::make_shared<QDeadlineTimer>(5000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, text, deadline] {
        // Three outcomes: a box is read and accepted, no box with time left waits for the next
        // tick, and no box after the deadline gives up. The first and last go on to remove the
        // timer.
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            *text = box->text();
            box->accept();
        } else if (!deadline->hasExpired()) {
            return;
        }
        // The timer has no parent and so has to remove itself. deleteLater is needed because this
        // runs within its own signal.
        timer->deleteLater();
    });
    timer->start(10);
    return text;
}

void pick(BundlePicker *picker, int index)
{
    // QComboBox sends activated when the user chooses an entry, not when code sets the index.
    // Sending it does not move the current index, so an index that changes afterwards was set by
    // the picker itself.
    Q_EMIT picker->activated(index);
}

} // namespace

TEST_F(FooterTest, RemoveTakesOutTheSelectedRuleAndClearsTheSelection)
{
    open({a, b, c});
    QToolButton *remove = footer()->removeButton();
    EXPECT_FALSE(remove->isEnabled());
    QTest::mouseClick(rowOf(b), Qt::LeftButton, {}, rowOf(b)->rect().center());
    EXPECT_TRUE(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);
    settle();
    EXPECT_EQ(order(), "AC");
    EXPECT_EQ(saves->size(), 1);
    EXPECT_EQ(state().selectedRuleID(), std::nullopt);
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_EQ(rows().size(), 2);

    // A selection whose rule is gone removes nothing.
    state().setSelectedRuleID(b.id);
    // The one save is that of the removal above. The id stays selected, as nothing was taken out
    // that would clear it.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(order(), "AC");
    EXPECT_EQ(saves->size(), 1);
    EXPECT_EQ(state().selectedRuleID(), b.id);
}

TEST_F(FooterTest, RemovingTheLastRuleShowsTheEmptyState)
{
    open({a});
    // With one rule the list is shown and the empty state is not; removing the rule has to swap
    // them.
    EXPECT_FALSE(showsEmptyState());
    state().setSelectedRuleID(a.id);
    QTest::mouseClick(footer()->removeButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(store.rules().isEmpty());
    EXPECT_TRUE(showsEmptyState());
}

TEST_F(FooterTest, FallbackPickerWritesTheStoreOnlyWhenTheUserPicks)
{
    store.setFallbackBrowserID(QStringLiteral("org.gone.Browser"));
    open();
    BundlePicker *picker = preferences()->fallbackPicker();
    // An id nothing installed has is shown as such, at the end.
    EXPECT_EQ(picker->currentIndex(), picker->count() - 1);
    EXPECT_EQ(picker->currentText(), "org.gone.Browser (not installed)");
    EXPECT_EQ(store.fallbackBrowserID(), "org.gone.Browser");
    // Opening the window and listing an id that is not installed write nothing.
    EXPECT_EQ(saves->size(), 0);
    // Measured against the placeholder although another entry is current, so the width must not
    // depend on the choice.
    EXPECT_GE(picker->width(), picker->fontMetrics().horizontalAdvance(picker->itemText(1)))
        << "the placeholder shows in full";
    EXPECT_EQ(picker->itemText(0), "Ask Every Time");
    EXPECT_EQ(picker->itemText(1), "Choose fallback browser…");

    // Entry 4 is Firefox: asking is 0, the placeholder 1, and the browsers come after them.
    pick(picker, 4);
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");
    EXPECT_EQ(saves->size(), 1);
    // The entry for the missing browser was there only while its id was the one stored.
    EXPECT_EQ(picker->findText("org.gone.Browser (not installed)"), -1);
    // The placeholder can be picked too. It clears the fallback and requests a save of its own,
    // the second.
    pick(picker, 1);
    EXPECT_EQ(store.fallbackBrowserID(), "");
    EXPECT_EQ(saves->size(), 2);

    // A change made elsewhere shows at once.
    store.setFallbackBrowserID(QStringLiteral("org.chromium.Chromium"));
    EXPECT_EQ(picker->currentText(), "Chromium");
}

TEST_F(FooterTest, TheFallbackMayBeAProfileAndOpenAPrivateWindowWhereTheBrowserHasOne)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
    // Only Firefox is given a private window here, so the switch has to come and go with the
    // browser picked.
    firefox.hasPrivateWindow = true;
    firefox.profiles = {{"x7k2.Work", "Work"}};
    browsers.setBrowsers({{"org.gnome.Epiphany", "Web", {}}, firefox});
    open();
    BundlePicker *picker = preferences()->fallbackPicker();
    SwitchButton *privateSwitch = preferences()->fallbackPrivateSwitch();
    // Asked again at each use, as the answer changes with every step below.
    const auto offered = [&] { return privateSwitch->isVisibleTo(window.get()); };
    EXPECT_FALSE(offered());

    const int work = picker->findText(QStringLiteral("Firefox · Work"));
    ASSERT_GE(work, 0);
    // One entry stands for a browser and a profile, so one pick has to write both values.
    pick(picker, work);
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");
    EXPECT_EQ(store.fallbackProfile(), "x7k2.Work");
    EXPECT_EQ(saves->size(), 1) << "one request for the browser and its profile";
    EXPECT_EQ(picker->currentText(), "Firefox · Work");
    ASSERT_TRUE(offered());
    QTest::mouseClick(privateSwitch, Qt::LeftButton);
    EXPECT_TRUE(store.fallbackPrivate());
    EXPECT_EQ(saves->size(), 2);

    // Another browser: its own default profile; the switch stays while it is on, to be turned off.
    pick(picker, picker->findText(QStringLiteral("Web")));
    EXPECT_EQ(store.fallbackProfile(), "");
    EXPECT_TRUE(offered());
    QTest::mouseClick(privateSwitch, Qt::LeftButton);
    EXPECT_FALSE(store.fallbackPrivate());
    // With private windows off again and Web set up without one, there is nothing left to offer.
    EXPECT_FALSE(offered());
}

TEST_F(FooterTest, AskEveryTimeKeepsTheFallbackForWhenItIsSwitchedOff)
{
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    open();
    BundlePicker *picker = preferences()->fallbackPicker();
    // Asking is a flag beside the browser's id. Picking it sets the flag and leaves the id alone,
    // so Firefox is still stored.
    pick(picker, 0);
    EXPECT_TRUE(store.fallbackAsk());
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");
    EXPECT_EQ(picker->currentText(), "Ask Every Time");
    EXPECT_EQ(saves->size(), 1);

    // Any other entry switches asking off; picking the same browser again restores it as it was.
    pick(picker, 4);
    EXPECT_FALSE(store.fallbackAsk());
    EXPECT_EQ(store.fallbackBrowserID(), "org.mozilla.firefox");
    EXPECT_EQ(picker->currentText(), "Firefox");

    store.setFallbackAsk(true);
    EXPECT_EQ(picker->currentIndex(), 0) << "a change made elsewhere shows at once";
}

TEST_F(FooterTest, SwitchesWriteTheirFlagAndRequestASave)
{
    open();
    QTest::mouseClick(preferences()->debugSwitch(), Qt::LeftButton);
    EXPECT_TRUE(store.debugModeEnabled());
    EXPECT_EQ(saves->size(), 1);
    EXPECT_EQ(preferences()->debugSwitch()->toolTip(),
              "Show how the last link was routed in the tray panel.");

    // The banner is on the rules page, which the preferences cover.
    EXPECT_FALSE(view->tipsBanner()->isHidden());
    QTest::mouseClick(preferences()->tipsSwitch(), Qt::LeftButton);
    EXPECT_FALSE(store.showTipsEnabled());
    EXPECT_TRUE(view->tipsBanner()->isHidden());
    QTest::mouseClick(preferences()->tipsSwitch(), Qt::LeftButton);
    EXPECT_FALSE(view->tipsBanner()->isHidden());
    // One save for each click: debug, tips off, tips on.
    EXPECT_EQ(saves->size(), 3);
}

TEST_F(FooterTest, HideTurnsTheTipsOffEverywhere)
{
    open();
    EXPECT_TRUE(preferences()->tipsSwitch()->isChecked());
    // The banner's button and the switch in the preferences stand for the same flag in the store,
    // so one click makes one save and the switch follows.
    QTest::mouseClick(view->tipsBanner()->hideButton(), Qt::LeftButton);
    EXPECT_FALSE(store.showTipsEnabled());
    EXPECT_EQ(saves->size(), 1);
    EXPECT_FALSE(view->tipsBanner()->isVisibleTo(window.get()));
    EXPECT_FALSE(preferences()->tipsSwitch()->isChecked());
}

TEST_F(FooterTest, AddButtonOpensTheAddSheetWithOrWithoutASelection)
{
    open({a});
    state().setSelectedRuleID(a.id);
    QTest::mouseClick(footer()->addButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(state().showingAddRule());
    ASSERT_NE(view->sheetEditor(), nullptr);
    EXPECT_EQ(view->sheetEditor()->titleText(), "Add Rule");
    // Opening the sheet leaves the selection as it was.
    EXPECT_EQ(state().selectedRuleID(), a.id);
}

TEST_F(FooterTest, DefaultBrowserButtonRecordsTheDefaultFirstAndOffersItBack)
{
    const QString firefox = QStringLiteral("org.mozilla.firefox.desktop");
    // The name listed here is the one the restore button shows. An id that is not listed is shown
    // without its .desktop ending.
    desktop.installed = {{firefox, QStringLiteral("Firefox")}};
    desktop.current.webBrowser = firefox;
    open();
    QPushButton *restore = view->restoreDefaultButton();
    EXPECT_FALSE(restore->isVisibleTo(window.get()));

    QPushButton *makeDefault = view->defaultBrowserButton();
    EXPECT_EQ(window->focusWidget(), view->addFirstRuleButton()) << "a stray Space must not make Pathwick the default";
    ASSERT_TRUE(waitUntil([&] { return desktop.calls == QStringList{"read"}; })) << "the window reads the state";
    EXPECT_TRUE(makeDefault->isEnabled());
    EXPECT_EQ(makeDefault->text(), "Set as Default Browser");

    // calls has been counting since the window opened, so the four awaited below include the read
    // made then.
    QTest::mouseClick(makeDefault, Qt::LeftButton);
    // What the desktop has is recorded, Pathwick is offered, and the outcome read back.
    ASSERT_TRUE(waitUntil([&] { return desktop.calls.size() == 4; }));
    EXPECT_EQ(desktop.calls, (QStringList{"read", "read", "offer", "read"}));
    // The last read is noted before its outcome has reached the button, so the button is waited
    // for separately.
    ASSERT_TRUE(waitUntil([&] { return !makeDefault->isEnabled(); }));
    EXPECT_EQ(makeDefault->text(), "Pathwick Is Your Default Browser");
    EXPECT_TRUE(restore->isVisibleTo(window.get()));
    EXPECT_EQ(restore->text(), "Restore Firefox as Default");

    QTest::mouseClick(restore, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !restore->isVisibleTo(window.get()); }));
    ASSERT_TRUE(desktop.applied.has_value());
    // What is handed back is the entry recorded before Pathwick was offered.
    EXPECT_EQ(desktop.applied->webBrowser, firefox);
}

// When becoming the default fails, the button says so by staying as it was; when Pathwick is the
// default already as the window opens, the button says that.
TEST_F(FooterTest, TheDefaultBrowserButtonShowsWhatTheDesktopSays)
{
    desktop.refusesOffer = true;
    desktop.current.webBrowser = QStringLiteral("org.mozilla.firefox.desktop");
    open();
    QPushButton *makeDefault = view->defaultBrowserButton();
    QTest::mouseClick(makeDefault, Qt::LeftButton);
    // A refused offer takes the same four calls; only the read at the end finds the old default
    // still there.
    ASSERT_TRUE(waitUntil([&] { return desktop.calls.size() == 4; }));
    // The button is expected not to change, so there is no change to wait for. The outcome gets
    // time to arrive before the button is looked at.
    settle();
    EXPECT_TRUE(makeDefault->isEnabled());
    EXPECT_EQ(makeDefault->text(), "Set as Default Browser");

    // The first window goes before the desktop is changed, so the button checked below belongs to
    // a window that found Pathwick as the default on opening.
    window.reset();
    desktop.calls.clear();
    desktop.current = {};
    // No web browser is set here: being the handler of https links is enough to count as the
    // default.
    desktop.current.byType.insert(QStringLiteral("x-scheme-handler/https"), QStringLiteral("com.zorvet.Pathwick.desktop"));
    open();
    ASSERT_TRUE(waitUntil([&] { return !view->defaultBrowserButton()->isEnabled(); }));
    EXPECT_EQ(view->defaultBrowserButton()->text(), "Pathwick Is Your Default Browser");
}

TEST_F(FooterTest, ARefusedRestoreSaysWhyAndKeepsTheOffer)
{
    // This browser is not put among the installed ones, so it can be recorded but not made the
    // default again.
    desktop.current.webBrowser = QStringLiteral("org.example.Gone.desktop");
    open();
    QTest::mouseClick(view->defaultBrowserButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view->restoreDefaultButton()->isVisibleTo(window.get()); }));
    EXPECT_EQ(view->restoreDefaultButton()->text(), "Restore org.example.Gone as Default");

    const std::shared_ptr<QString> shown = answerNextMessageBox();
    QTest::mouseClick(view->restoreDefaultButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !shown->isEmpty(); }));
    EXPECT_EQ(shown->toStdString(), "org.example.Gone.desktop is no longer installed, so it cannot be made the "
                                    "default browser again.");
    // The offer stays and nothing was applied, so the user can try again.
    EXPECT_TRUE(view->restoreDefaultButton()->isVisibleTo(window.get()));
    EXPECT_FALSE(desktop.applied.has_value());
}

TEST_F(FooterTest, StartAtLoginShowsTheLoginEntryWhenTheWindowOpensAndSwitchesIt)
{
    // Set before open(), because the switch takes its state from the login entry when the window
    // is shown.
    autostart.enabled = true;
    open();
    SwitchButton *login = preferences()->startAtLoginSwitch();
    EXPECT_EQ(login->text(), "Start at Login");
    EXPECT_TRUE(login->isChecked());

    QTest::mouseClick(login, Qt::LeftButton);
    EXPECT_FALSE(autostart.enabled);
    EXPECT_FALSE(login->isChecked());

    // Switched on elsewhere while the window was closed.
    window->hide();
    // Changed behind the window's back: showing the window again has to read the entry anew.
    autostart.enabled = true;
    window->show();
    EXPECT_TRUE(login->isChecked());
    // Start at Login is kept in the login entry and not in the store, so neither click nor
    // reopening asks for a save.
    EXPECT_EQ(saves->size(), 0);
}

// A default browser that is not running loses the links whose senders quit before it starts:
// becoming the default switches Start at Login on and says why, and the user can switch it off.
// A refused offer leaves the login alone, and so does a login entry that is on already.
TEST_F(FooterTest, BecomingTheDefaultBrowserSwitchesOnStartAtLoginAndSaysWhy)
{
    struct Case {
        const char *what;
        bool refusesOffer;
        bool enabledBefore;
        bool enabledAfter;
        bool noteShown;
    };
    // The note belongs to a change Pathwick made by itself. In the last case the login entry is on
    // before and after, so there is nothing to explain.
    const Case cases[] = {
        {"became the default", false, false, true, true},
        {"the desktop refused", true, false, false, false},
        {"already starting at login", false, true, true, false},
    };
    for (const Case &c : cases) {
        // Each case starts with a new window. The old one goes first, then the desktop and the
        // login entry are set back, so no call of the last case is counted in the next.
        window.reset();
        desktop.calls.clear();
        desktop.current = {};
        desktop.current.webBrowser = QStringLiteral("org.mozilla.firefox.desktop");
        desktop.refusesOffer = c.refusesOffer;
        autostart.enabled = c.enabledBefore;
        open();
        QTest::mouseClick(view->defaultBrowserButton(), Qt::LeftButton);
        // The count is the same whether or not the desktop refuses, so it tells when the attempt
        // is over and not how it ended.
        ASSERT_TRUE(waitUntil([&] { return desktop.calls.size() == 4; })) << c.what;
        settle();
        EXPECT_EQ(autostart.enabled, c.enabledAfter) << c.what;
        EXPECT_EQ(preferences()->startAtLoginSwitch()->isChecked(), c.enabledAfter) << c.what;
        EXPECT_EQ(!preferences()->startAtLoginNote()->isHidden(), c.noteShown) << c.what;
    }
    // Switched off by the user, it stays off and the note goes.
    QTest::mouseClick(preferences()->startAtLoginSwitch(), Qt::LeftButton);
    EXPECT_FALSE(autostart.enabled);
    EXPECT_TRUE(preferences()->startAtLoginNote()->isHidden());
}

TEST_F(FooterTest, ALoginEntryThatCannotBeWrittenIsShownAndTheSwitchStaysAsItIs)
{
    open();
    autostart.refusal = QStringLiteral("Cannot write /home/x/.config/autostart/com.zorvet.Pathwick.desktop");
    const std::shared_ptr<QString> shown = answerNextMessageBox();
    QTest::mouseClick(preferences()->startAtLoginSwitch(), Qt::LeftButton);
    // No waiting here: the box is shown and answered within the click, so its text is there when
    // the click returns.
    EXPECT_EQ(*shown, autostart.refusal);
    // The switch shows the login entry as it is and not the click that failed to change it.
    EXPECT_FALSE(preferences()->startAtLoginSwitch()->isChecked());
}

TEST_F(FooterTest, AtTheNarrowestWindowTipsWrapAndTheFooterFits)
{
    open();
    // Far below the smallest size, so the window stops at its minimum, which is the narrowest a
    // user can make it.
    window->resize(1, 1);
    settle();
    EXPECT_GE(window->width(), 520);
    EXPECT_GE(window->height(), 400);
    EXPECT_GE(footer()->width(), footer()->minimumSizeHint().width());
    const QList<QLabel *> details = view->tipsBanner()->findChildren<QLabel *>("tipDetail");
    ASSERT_EQ(details.size(), 3);
    for (QLabel *detail : details) {
        // The height a text needs at its width exceeds one line, so it does wrap. The next check
        // makes sure the label was given that height, or its last lines would be cut off.
        EXPECT_GT(detail->heightForWidth(detail->width()), detail->fontMetrics().height())
            << "needs more than one line at this width: " << detail->text().toStdString();
        EXPECT_GE(detail->height(), detail->heightForWidth(detail->width()))
            << detail->text().toStdString();
    }
    EXPECT_EQ(details.at(0)->width(), details.at(2)->width()) << "the cards share the row equally";
}

TEST(Pickers, ListThePlaceholderThenEachRecordTaggedByItsId)
{
    NoWorkspace workspace;
    BrowserDetector detector(workspace);
    QString bound;
    // Counts the calls of the setter, which tells a pick by the user from the picker filling its
    // own list.
    int writes = 0;
    BrowserPicker picker(detector, QStringLiteral("Choose browser…"),
                         {[&] { return bound; }, [&](const QString &id) { bound = id; ++writes; }});
    using Tags = QList<std::optional<QString>>;
    // Each tag is the id an entry writes. The placeholder's is an empty string, and the separator
    // has none.
    EXPECT_EQ(picker.tags(), (Tags{QString(), std::nullopt})) << "before the first detection";
    EXPECT_EQ(picker.currentIndex(), 0);

    // Two browsers of the same name, so only the tag tells them apart: picking entry 3 must write
    // org.b.Web and not org.a.Web.
    detector.setBrowsers({{"org.a.Web", "Web", {}}, {"org.b.Web", "Web", {}}});
    EXPECT_EQ(picker.tags(), (Tags{QString(), std::nullopt, "org.a.Web", "org.b.Web"}));
    EXPECT_EQ(picker.itemText(2), "Web");
    EXPECT_EQ(picker.itemText(3), "Web");
    EXPECT_LT(picker.itemData(0, Qt::ForegroundRole).value<QColor>().alphaF(), 1.0)
        << "the placeholder entry is dimmed";

    Q_EMIT picker.activated(3);
    EXPECT_EQ(bound, "org.b.Web");
    // The picker moved here by reading the bound value back after writing it.
    EXPECT_EQ(picker.currentIndex(), 3);
    Q_EMIT picker.activated(0);
    EXPECT_EQ(bound, "");
    EXPECT_EQ(writes, 2);

    // Set without the setter, so the picker cannot know of it until refresh() makes it read the
    // value again.
    bound = QStringLiteral("org.c.Gone");
    picker.refresh();
    detector.setBrowsers({{"org.a.Web", "Web", {}}});
    EXPECT_EQ(picker.currentText(), "org.c.Gone (not installed)");
    EXPECT_EQ(picker.tags().size(), 4) << "the placeholder, the separator, Web and the unlisted id";
    EXPECT_EQ(bound, "org.c.Gone");
    // Still the two picks from above. An id that is not in the list is shown and kept, not
    // replaced.
    EXPECT_EQ(writes, 2);
}

TEST(Pickers, AppPickerListsTheDetectedApps)
{
    NoWorkspace workspace;
    InstalledAppDetector detector(workspace);
    // The apps and the bound id are there before the picker is made, so it has to show Element
    // from the start, without a signal from the detector.
    detector.setApps({{"im.riot.Riot", "Element", {}}});
    QString bound = QStringLiteral("im.riot.Riot");
    AppPicker picker(detector, QStringLiteral("Any app"),
                     {[&] { return bound; }, [&](const QString &id) { bound = id; }});
    EXPECT_EQ(picker.itemText(0), "Any app");
    EXPECT_EQ(picker.currentText(), "Element");
}

TEST_F(FooterTest, LinkSwitchesShowTheStoredValuesAndWriteThemWithASave)
{
    // Only the tracking flag is set here; unwrapping is found switched on without it.
    store.setRemoveTrackingEnabled(true);
    open();
    SwitchButton *unwrap = preferences()->linksSection()->unwrapSwitch();
    SwitchButton *tracking = preferences()->linksSection()->trackingSwitch();
    EXPECT_TRUE(unwrap->isChecked());
    EXPECT_TRUE(tracking->isChecked());
    EXPECT_EQ(unwrap->text(), "Unwrap Redirect Links");
    EXPECT_EQ(tracking->text(), "Remove Tracking Parameters");
    EXPECT_FALSE(unwrap->toolTip().isEmpty());
    EXPECT_FALSE(tracking->toolTip().isEmpty());

    QTest::mouseClick(unwrap, Qt::LeftButton);
    EXPECT_FALSE(store.unwrapLinksEnabled());
    EXPECT_EQ(saves->size(), 1);
    QTest::mouseClick(tracking, Qt::LeftButton);
    EXPECT_FALSE(store.removeTrackingEnabled());
    EXPECT_EQ(saves->size(), 2);

    // A change made elsewhere shows at once.
    store.setUnwrapLinksEnabled(true);
    EXPECT_TRUE(unwrap->isChecked());
}

TEST_F(FooterTest, GettingStartedMarksEachStepDoneAndLeavesOnceAllThreeAre)
{
    open();
    TipsBanner *banner = view->tipsBanner();
    using Steps = std::array<bool, 3>;
    // The steps are, in order, being the default browser, having a fallback and having a rule.
    EXPECT_EQ(banner->stepsDone(), (Steps{false, false, false}));
    EXPECT_FALSE(banner->isHidden());

    store.add(a);
    EXPECT_EQ(banner->stepsDone(), (Steps{false, false, true}));
    store.setFallbackAsk(true);
    EXPECT_EQ(banner->stepsDone(), (Steps{false, true, true})) << "asking every time is a fallback too";
    // Asking goes off before a browser is set, so the second step is then done by the browser
    // alone.
    store.setFallbackAsk(false);
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(banner->stepsDone(), (Steps{false, true, true}));
    EXPECT_FALSE(banner->isHidden());

    desktop.current.byType.insert(QStringLiteral("x-scheme-handler/https"),
                                  QStringLiteral("com.zorvet.Pathwick.desktop"));
    // The desktop was changed directly, so a check has to be asked for. Its answer comes later,
    // hence the wait.
    previousDefault.checkPathwickDefault();
    ASSERT_TRUE(waitUntil([&] { return banner->stepsDone().at(0); }));
    EXPECT_TRUE(banner->isHidden()) << "all three are done";
    EXPECT_TRUE(store.showTipsEnabled()) << "the banner leaves without turning the tips off";

    // A step undone again brings the banner back.
    state().setSelectedRuleID(a.id);
    QTest::mouseClick(footer()->removeButton(), Qt::LeftButton);
    EXPECT_EQ(banner->stepsDone(), (Steps{true, true, false}));
    EXPECT_FALSE(banner->isHidden());
}
