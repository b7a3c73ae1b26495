/*
 * Drives a MenuBarManager the way a desktop and a user would, by toggling the panel, clicking its
 * buttons and emitting tray signals, then checks the panel, the settings window, the icon and the
 * log. Time comes from a FakeScheduler that moves only when a test advances it, so the
 * three-second warnings are checked without waiting. No event loop runs between the steps, so a
 * test that depends on posted events or deferred deletions sends them by hand. Fakes for the tray
 * host and the desktop add-on let a test decide when each of them reports something.
 */
#include "menubar/MenuBarManager.h"
#include "menubar/MenuBarView.h"
#include "menubar/MenuButton.h"
#include "menubar/PanelWindow.h"
#include "platform/DesktopAddOn.h"
#include "platform/TrayHosts.h"
#include "MenuBarFixture.h"
#include "support/LogCapture.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QLayout>
#include <QScreen>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

#include "settings/RecentLinksPage.h"

#include <QTreeWidget>

namespace {

// The manager is declared last because it is built from the fixture, the scheduler and the quit
// counter; it is therefore also destroyed first, while they still exist.
class ManagerTest : public ::testing::Test {
protected:
    MenuBarFixture f;
    FakeScheduler scheduler;
    int quitCalls = 0;
    MenuBarManager manager{f.services, f.engine, scheduler, [this] { ++quitCalls; }, f.settingsContent};

    // There is no panel before the first successful toggle, so the pointer is tested before the
    // visibility.
    bool panelVisible() const { return manager.panel() && manager.panel()->isVisible(); }
    // Finds a button by its exact text, including the single ellipsis character in titles such as
    // "Settings…". The panel must have been opened before, as it is dereferenced here; a title
    // that no button has gives null.
    MenuButton *panelButton(const QString &title) const
    {
        for (MenuButton *button : manager.panel()->findChildren<MenuButton *>()) {
            if (button->text() == title)
                return button;
        }
        return nullptr;
    }
};

TEST_F(ManagerTest, ToggleOpensHidesAndReopensTheSameWindowWithFreshContent)
{
    manager.togglePanel(); // before setup there is no icon to hang a panel from
    EXPECT_EQ(manager.panel(), nullptr);

    manager.setup();
    manager.togglePanel();
    ASSERT_TRUE(panelVisible());
    PanelWindow *window = manager.panel();
    // QPointer turns null when its widget is destroyed, which is how the end of this test sees
    // that the replaced content was really deleted.
    QPointer<QWidget> first = window->content();
    EXPECT_TRUE(qobject_cast<MenuBarView *>(first.data()));

    manager.togglePanel();
    EXPECT_FALSE(panelVisible());

    manager.togglePanel();
    EXPECT_TRUE(panelVisible());
    EXPECT_EQ(manager.panel(), window);
    EXPECT_NE(window->content(), first.data());
    // Deferred deletions wait for an event loop, and none is running here, so they are carried out
    // explicitly before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    manager.teardown();
    EXPECT_FALSE(panelVisible());
}

TEST_F(ManagerTest, ThePanelsLastLinkOpensTheSettingsWindowAtItsRecentLinks)
{
    // Routed before the panel opens; this one link is the single row counted at the end.
    f.engine.route(linkTo(QStringLiteral("https://news.example.org/")), {}, {});
    // The opener receives the settings content as a plain widget, so it has to cast before it can
    // choose a page.
    manager.setRecentLinksOpener([](QWidget &content) {
        if (auto *settings = qobject_cast<SettingsView *>(&content))
            settings->showPage(SettingsView::Page::recentLinks);
    });
    manager.setup();
    manager.togglePanel();
    ASSERT_TRUE(panelVisible());
    MenuButton *recent = panelButton(QStringLiteral("Recent Links…"));
    ASSERT_NE(recent, nullptr);
    recent->click();
    EXPECT_FALSE(panelVisible());
    ASSERT_TRUE(manager.settingsWindow());
    EXPECT_TRUE(manager.settingsWindow()->isVisible());
    auto *settings = manager.settingsWindow()->findChild<SettingsView *>();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->page(), SettingsView::Page::recentLinks);
    ASSERT_NE(settings->recentLinks(), nullptr);
    EXPECT_EQ(settings->recentLinks()->list()->topLevelItemCount(), 1);
}

TEST_F(ManagerTest, PanelIsAtLeastTheMinimumAndGrowsToItsContent)
{
    manager.setup();
    manager.togglePanel();
    ASSERT_TRUE(panelVisible());
    // With no rules the content needs less than 180 in height, so the minimum decides the size of
    // the window.
    EXPECT_EQ(manager.panel()->size(), QSize(290, 180));
    const QSize emptyContent = fittingSize(*manager.panel()->content());
    EXPECT_LT(emptyContent.height(), 180);
    // Smaller content sits in the middle of the window.
    EXPECT_EQ(manager.panel()->content()->geometry().center().y(), manager.panel()->rect().center().y());

    manager.togglePanel();
    // Eleven rules and a debug event push the content past 180. Only the height may follow it; the
    // width stays at 290.
    f.store.setRules(numberedRules(11));
    f.store.setDebugModeEnabled(true);
    f.debugStore.setLastEvent({"https://example.com", {"org.gnome.Evolution"}, "Matched rule 1 → firefox"});
    manager.togglePanel();
    const QSize fitting = fittingSize(*manager.panel()->content());
    EXPECT_GT(fitting.height(), 180);
    EXPECT_EQ(manager.panel()->size(), QSize(290, fitting.height()));

    // Content that changes while the panel is open refits it at once.
    f.store.setDebugModeEnabled(false);
    // No toggle and no event processing comes between the change and this check, so the refit has
    // to happen inside the setter's own notification.
    EXPECT_EQ(manager.panel()->size().height(), fittingSize(*manager.panel()->content()).height());
    EXPECT_LT(manager.panel()->size().height(), fitting.height());
}

TEST_F(ManagerTest, ClickOutsideThePanelHidesItAClickInsideDoesNot)
{
    f.store.setRules(numberedRules(2));
    manager.setup();
    manager.togglePanel();
    PanelWindow *panel = manager.panel();
    // The clicks that follow need a window that is mapped and laid out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    QWidget *row = panel->findChild<QWidget *>("ruleRow");
    ASSERT_TRUE(row);
    QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    // The position is relative to the panel, so (-20, -20) lies above and to the left of its
    // corner. The press is still sent to the panel itself, which is how Qt delivers outside clicks
    // to a popup.
    QTest::mousePress(panel, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(ManagerTest, SettingsHidesThePanelAndShowsOneKeptWindow)
{
    manager.setup();
    manager.togglePanel();
    ASSERT_TRUE(panelVisible());
    MenuButton *settings = panelButton("Settings…");
    ASSERT_TRUE(settings);
    QTest::mouseClick(settings, Qt::LeftButton);
    EXPECT_FALSE(panelVisible());

    // Held in a QPointer so that the check after close() can tell a hidden window from a deleted
    // one.
    QPointer<QWidget> window = manager.settingsWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), "Pathwick — Settings");
    // 520 x 400 at the least, larger where the content needs it at the fonts at hand; the window
    // opens at the size its content asks for, within the screen.
    const QSize minimum = window->minimumSize();
    EXPECT_GE(minimum.width(), 520);
    EXPECT_GE(minimum.height(), 400);
    QWidget *content = window->layout()->itemAt(0)->widget();
    const QSize screen = window->screen()->availableGeometry().size();
    // The screen limits the size first and the minimum has the last word. A hint of 700 x 600 on
    // an 800 x 500 screen with a minimum of 520 x 400 gives 700 x 500; a hint of 480 x 390 gives
    // 520 x 400.
    EXPECT_EQ(window->size(), content->sizeHint().boundedTo(screen).expandedTo(minimum));
    // Narrower, the wrapped texts take more lines, and the least height grows with them.
    window->resize(300, 200);
    // Layout changes arrive as posted events, so the new minimum height holds only after these are
    // sent.
    QCoreApplication::sendPostedEvents();
    const QSize narrowest = window->size();
    EXPECT_EQ(narrowest.width(), minimum.width());
    EXPECT_GE(narrowest.height(), minimum.height());
    EXPECT_EQ(narrowest, window->minimumSize());

    window->close();
    EXPECT_FALSE(window->isVisible());
    // Were the window set to delete itself on close, this would destroy it and the next check
    // would fail. The manager is expected to keep it and show it again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    manager.openSettings();
    EXPECT_EQ(manager.settingsWindow(), window.data());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), narrowest); // as the user left it
}

TEST_F(ManagerTest, IconMenuAndPanelOfferSettingsAndQuit)
{
    manager.setup();
    QMenu *menu = manager.trayIcon()->contextMenu();
    ASSERT_TRUE(menu);
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    // The order matters as well as the texts, because the actions are triggered by index below.
    ASSERT_EQ(titles, (QStringList{"Settings…", "Quit Pathwick"}));

    menu->actions()[0]->trigger();
    ASSERT_TRUE(manager.settingsWindow());
    EXPECT_TRUE(manager.settingsWindow()->isVisible());
    menu->actions()[1]->trigger();
    EXPECT_EQ(quitCalls, 1);

    manager.togglePanel();
    MenuButton *quit = panelButton("Quit Pathwick");
    ASSERT_TRUE(quit);
    QTest::mouseClick(quit, Qt::LeftButton);
    // The menu entry and the panel's button end in the same quit callback, so the count goes from
    // 1 to 2.
    EXPECT_EQ(quitCalls, 2);
}

TEST_F(ManagerTest, ActivatingTheIconTogglesThePanelOtherClicksDoNot)
{
    manager.setup();
    QSystemTrayIcon *item = manager.trayIcon();
    EXPECT_EQ(item->toolTip(), "Pathwick");
    // The signal is emitted by hand because the tests run without a system tray that could send
    // it.
    Q_EMIT item->activated(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(panelVisible());
    // Hosts send a double click after the click that already opened the panel.
    Q_EMIT item->activated(QSystemTrayIcon::DoubleClick);
    Q_EMIT item->activated(QSystemTrayIcon::Context);
    EXPECT_TRUE(panelVisible());
    Q_EMIT item->activated(QSystemTrayIcon::Trigger);
    EXPECT_FALSE(panelVisible());
}

// Notices come from the engine routing a link that matches nothing with no fallback set.
TEST_F(ManagerTest, WarningIconShowsOnALaterTurnAndLeavesThreeSecondsAfterTheFirstNotice)
{
    // One moment on the fake clock, in milliseconds from the start of its scenario. A notice is
    // raised after the clock has moved, so timers due at that moment have already run.
    struct Step {
        qint64 at;
        bool notice;
        bool warning; // expected once the notice, if any, has been handled
    };
    struct Scenario {
        const char *what;
        std::vector<Step> steps;
    };
    // In the second scenario the notice at 1000 does not extend the warning: it ends at 3000, not
    // at 4000. The steps at 3999, 4000 and 7000 check that nothing left over from the second
    // notice changes the icon again.
    const Scenario scenarios[] = {
        {"one notice", {{0, true, true}, {2999, false, true}, {3000, false, false}, {6000, false, false}}},
        {"two notices a second apart",
         {{0, true, true}, {1000, true, true}, {2999, false, true}, {3000, false, false},
          {3999, false, false}, {4000, false, false}, {7000, false, false}}},
    };
    for (const Scenario &s : scenarios) {
        // Each scenario gets its own objects and clock, so its times count from zero and it starts
        // with the normal icon.
        MenuBarFixture fixture;
        FakeScheduler clock;
        MenuBarManager subject(fixture.services, fixture.engine, clock, [] {}, fixture.settingsContent);
        subject.setup();
        QSystemTrayIcon *item = subject.trayIcon();
        // Copies of one QIcon share a cache key, so comparing keys shows whether the icon was
        // replaced without looking at pixels.
        const qint64 normal = item->icon().cacheKey();
        for (const Step &step : s.steps) {
            clock.advanceTo(std::chrono::milliseconds(step.at));
            if (step.notice) {
                // At a second notice the warning may already be showing, so the check is for no
                // change, not for the normal icon.
                const bool before = item->icon().cacheKey() != normal;
                fixture.engine.route(linkTo("https://nowhere.example/"), {});
                EXPECT_EQ(item->icon().cacheKey() != normal, before) << s.what << " at " << step.at
                                                                     << ": changed before the loop turned";
                // The notice is handled on a later turn of the loop, and sending the posted events
                // stands in for that turn.
                QCoreApplication::sendPostedEvents();
            }
            EXPECT_EQ(item->icon().cacheKey() != normal, step.warning) << s.what << " at " << step.at;
            EXPECT_EQ(item->toolTip(), step.warning ? "No browser configured" : "Pathwick")
                << s.what << " at " << step.at;
        }
        EXPECT_TRUE(fixture.launcher.launches.isEmpty());
    }
}

TEST_F(ManagerTest, WithoutATrayOneLogLineAndRoutingGoesOn)
{
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "tests must not see the desktop's tray";
    // Capturing has to begin before setup(), which is where the line is logged.
    LogCapture log;
    manager.setup();
    const QStringList lines = log.messages("com.zorvet.Pathwick.menubar");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains("No system tray")) << lines[0].toStdString();

    // With a fallback browser set, the link has somewhere to go although no rule matches it.
    f.store.setFallbackBrowserID("firefox");
    f.engine.route(linkTo("https://example.com/"), {});
    ASSERT_EQ(f.launcher.launches.size(), 1);
    EXPECT_EQ(f.launcher.launches[0].bundleID, "firefox");
    manager.openSettings();
    EXPECT_TRUE(manager.settingsWindow()->isVisible());
    // Still the one line from setup(): neither routing nor opening the settings window repeats it.
    EXPECT_EQ(log.messages("com.zorvet.Pathwick.menubar").size(), 1);
}

} // namespace

// Unlike a notice from the engine, this warning shows as soon as warnOfLoop() returns, with no
// posted events sent, and it has a tooltip of its own.
TEST_F(ManagerTest, AStoppedLoopShowsTheWarningIconForThreeSeconds)
{
    manager.setup();
    QSystemTrayIcon *item = manager.trayIcon();
    const qint64 normal = item->icon().cacheKey();
    manager.warnOfLoop();
    EXPECT_NE(item->icon().cacheKey(), normal);
    EXPECT_EQ(item->toolTip(), "A browser sent a link back to Pathwick");
    scheduler.advanceTo(std::chrono::milliseconds(3000));
    EXPECT_EQ(item->icon().cacheKey(), normal);
    EXPECT_EQ(item->toolTip(), "Pathwick");
}

namespace {

// A tray that shows nothing until the test says a host has come.
class LaterTray : public TrayHosts {
public:
    // Only counts. Starting reports nothing, so the manager learns of a host solely when the test
    // calls one of the two functions below.
    void start() override { ++starts; }
    void noHostYet(const QString &why) { Q_EMIT noHost(why); }
    void hostCame() { Q_EMIT hostReady(); }
    int starts = 0;
};

} // namespace

// The icon is made only once a tray that shows it is there (the toolkit looks for a tray once,
// when the first icon is made); until then the settings window says why there is no icon, and
// how to get back to it.
TEST(ManagerTray, TheIconWaitsForAHostAndTheSettingsWindowSaysWhyItIsMissing)
{
    MenuBarFixture f;
    LaterTray tray;
    // The tray is set on a copy, which leaves the fixture's own services as they were.
    MenuBarServices services = f.services;
    services.trayHosts = &tray;
    FakeScheduler scheduler;
    MenuBarManager manager{services, f.engine, scheduler, [] {}, f.settingsContent};
    manager.setup();
    // The repeated call is deliberate: a second setup() must not start the tray again.
    manager.setup();
    EXPECT_EQ(tray.starts, 1);
    EXPECT_EQ(manager.trayIcon(), nullptr);
    manager.togglePanel();
    EXPECT_EQ(manager.panel(), nullptr) << "a panel with no icon to open it from";

    LogCapture log;
    // The reason given here has to reach the user word for word in the notice checked below.
    tray.noHostYet(QStringLiteral("The tray's watcher has no host that shows items."));
    manager.openSettings();
    ASSERT_TRUE(manager.trayNotice());
    EXPECT_TRUE(manager.trayNotice()->isVisible());
    EXPECT_TRUE(manager.trayNotice()->text().contains(QLatin1String("The tray's watcher has no host that shows items.")))
        << manager.trayNotice()->text().toStdString();
    EXPECT_TRUE(manager.trayNotice()->text().contains(QLatin1String("run pathwick again")));
    EXPECT_EQ(log.messages().filter(QStringLiteral("Nothing shows Pathwick's icon")).size(), 1) << log.messages().join(u'\n').toStdString();

    tray.hostCame();
    ASSERT_TRUE(manager.trayIcon());
    EXPECT_TRUE(manager.trayIcon()->isVisible());
    EXPECT_FALSE(manager.trayNotice()->isVisible());
    manager.togglePanel();
    EXPECT_TRUE(manager.panel() && manager.panel()->isVisible());
    // A host announced again must not lead to another icon. findChild returns the first match, so
    // a second icon taken up beside the first would make the two pointers differ.
    tray.hostCame();
    EXPECT_EQ(manager.trayIcon(), manager.findChild<QSystemTrayIcon *>()) << "one icon";
}

namespace {

// The desktop's add-on as a test says it is.
class FakeAddOn : public DesktopAddOn {
public:
    QString name() const override { return QStringLiteral("the Pathwick extension of GNOME Shell"); }
    State state() const override { return current; }
    void refresh() override { ++refreshes; }
    // Leaves the state alone, so a click on the switch can be counted without a change of state
    // following from it.
    void switchOn() override { ++switchOns; }
    // The state is stored before the signal goes out, so a listener that calls state() while
    // handling it reads the new value.
    void become(State state)
    {
        current = state;
        Q_EMIT changed();
    }
    // Stands for a desktop that has not answered yet; the settings window must stay silent about
    // the add-on until this changes.
    State current = State::unknown;
    int refreshes = 0;
    int switchOns = 0;
};

} // namespace

// Where the desktop runs an add-on of Pathwick's that tells which window is in front, the
// settings window asks after it each time it opens, offers to switch it on when it is off, and
// says when the desktop needs a new login to see it or could not run it.
TEST(ManagerAddOn, TheSettingsWindowOffersToSwitchTheAddOnOnAndSaysWhenALoginIsNeeded)
{
    MenuBarFixture f;
    FakeAddOn addOn;
    MenuBarServices services = f.services;
    services.addOn = &addOn;
    FakeScheduler scheduler;
    MenuBarManager manager{services, f.engine, scheduler, [] {}, f.settingsContent};
    manager.setup();
    manager.openSettings();
    EXPECT_EQ(addOn.refreshes, 1);
    ASSERT_TRUE(manager.addOnNotice() && manager.addOnSwitch());
    EXPECT_FALSE(manager.addOnNotice()->isVisible()) << "nothing said before the desktop answers";

    // A null text means that the notice must be hidden in that state.
    struct Case {
        DesktopAddOn::State state;
        const char *says;
        bool offersSwitch;
    };
    // The states with a text come first, so the last two also check that a notice already on
    // display goes away again.
    const Case cases[] = {
        {DesktopAddOn::State::off, "Without the Pathwick extension of GNOME Shell, Pathwick cannot tell", true},
        {DesktopAddOn::State::needsLogin, "after you log in again", false},
        {DesktopAddOn::State::failed, "could not run the Pathwick extension", false},
        {DesktopAddOn::State::on, nullptr, false},
        {DesktopAddOn::State::unknown, nullptr, false},
    };
    for (const Case &c : cases) {
        addOn.become(c.state);
        EXPECT_EQ(manager.addOnNotice()->isVisible(), c.says != nullptr) << int(c.state);
        if (c.says)
            EXPECT_TRUE(manager.addOnNotice()->text().contains(QLatin1String(c.says)))
                << manager.addOnNotice()->text().toStdString();
        EXPECT_EQ(manager.addOnSwitch()->isVisible(), c.offersSwitch) << int(c.state);
    }
    // The loop ends in the unknown state, where the switch is hidden, so the state goes back to
    // off before the switch is clicked.
    addOn.become(DesktopAddOn::State::off);
    QTest::mouseClick(manager.addOnSwitch(), Qt::LeftButton);
    EXPECT_EQ(addOn.switchOns, 1);

    manager.settingsWindow()->hide();
    manager.openSettings();
    // Exactly 2, one for each opening: the state changes and the click in between must not ask the
    // desktop again.
    EXPECT_EQ(addOn.refreshes, 2) << "asked again each time the window opens";
}
