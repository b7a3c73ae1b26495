// The browser chooser: which keys open what, the rule "Remember for <host>" adds, the queue of
// links behind one window, and what the panel keeps of a link closed without a pick.
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserTexts.h"
#include "menubar/ChooserWindow.h"
#include "menubar/MenuBarView.h"
#include "MenuBarFixture.h"
#include "platform/DisplayServer.h"
#include "routing/Launcher.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QPushButton>
#include <QSettings>
#include <QScreen>
#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Hands out numbered tokens and records the activations it was asked for.
struct FakeDisplayServer : DisplayServer {
    bool shift = false;
    QStringList activations;
    // Counted up before use, so the first token is "launch-1" and the count always names the token
    // handed out last.
    int tokens = 0;
    bool shiftHeld() const override { return shift; }
    bool knowsPointerPosition() const override { return false; }
    bool placesWindowsItself() const override { return false; }
    void activate(QWindow &, const QString &token) override { activations.append(token); }
    QString launchToken(QWindow &, quint32) override { return QStringLiteral("launch-%1").arg(++tokens); }
};

// Joins the real engine, queue and window over the fixture's faked services. A routed link that
// needs a choice waits in the queue, the window shows it, and a pick ends as an entry in
// f.launcher.launches. The fallback is set to ask, so a link that no rule takes brings the window
// up unless a test changes that.
class ChooserTest : public ::testing::Test {
protected:
    MenuBarFixture f;
    FakeDisplayServer display;
    // The queue refers to the fixture and the display server, so both stand above it. The window
    // comes last and is therefore destroyed first, while what it was given still exists.
    ChooserQueue queue{f.store, f.engine, f.debugStore, display};
    std::unique_ptr<ChooserWindow> window;

    void SetUp() override
    {
        // The order of this list is the order of the buttons and of their digits: Firefox is 1,
        // Chromium 2 and Web 3. The key tests below count on it.
        f.detector.setBrowsers({{"org.mozilla.firefox", "Firefox", {}},
                                {"org.chromium.Chromium", "Chromium", {}},
                                {"org.gnome.Epiphany", "Web", {}}});
        f.appDetector.setApps({{"org.mozilla.Thunderbird", "Thunderbird", {}}});
        f.store.setFallbackAsk(true);
        f.store.setFallbackBrowserID(QStringLiteral("org.gnome.Epiphany"));
        // The engine must know the queue before the first link arrives, since this is how a
        // decision to ask reaches the window.
        f.engine.setChooser(&queue);
        window = std::make_unique<ChooserWindow>(queue, f.detector, f.appDetector, f.workspace, display);
    }

    // Routes a link as if the given applications had sent it, then lets queued events run so that
    // the window is up to date when the test looks at it.
    void arrive(const QString &text, const QStringList &sources = {"org.mozilla.Thunderbird"},
                const QString &token = {})
    {
        f.engine.route(linkTo(text), sources, token);
        QCoreApplication::processEvents();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes straight to the widget that has the focus inside the window, or to the
        // window itself when none has. This works even if the platform never made the window
        // active.
        QWidget *target = window->focusWidget() ? window->focusWidget() : window.get();
        QTest::keyClick(target, key, modifiers);
        QCoreApplication::processEvents();
    }
    QStringList opened() const
    {
        // Lists everything launched since the list was last cleared, oldest first, as "bundle
        // link". A loop that expects one launch per row has to clear f.launcher.launches at the
        // start of each row.
        QStringList out;
        for (const RecordingLauncher::Launch &launch : f.launcher.launches)
            out << launch.bundleID + u' ' + launch.link;
        return out;
    }
};

} // namespace

TEST_F(ChooserTest, ShowsTheLinkItsSourceAndOneButtonPerBrowserInTheDetectorsOrder)
{
    const QString link = QStringLiteral("https://docs.example.com/a/very/long/path/that/goes/on/and/on/and/on/"
                                        "and/on/and/on/and/on/to/the/end?with=query#fragment");
    arrive(link, {"org.mozilla.Thunderbird"}, QStringLiteral("click-token"));
    ASSERT_TRUE(window->isVisible());
    // Activation follows only after the window is on the screen, so the test polls for up to three
    // seconds instead of checking once.
    EXPECT_TRUE(waitUntil([&] { return display.activations == QStringList{"click-token"}; }, 3000))
        << "brought to the front with the link's token, once it is on the screen";
    QStringList names;
    // The key hint is a child label named "key" and not part of the button's own text, so the two
    // are joined here to check both at once.
    for (QPushButton *button : window->browserButtons())
        names << button->text() + u' ' + button->findChild<QLabel *>("key")->text();
    EXPECT_EQ(names, (QStringList{"Firefox 1", "Chromium 2", "Web 3"}));
    // The tooltip keeps the full link, while the visible text is shortened around an ellipsis, the
    // character 0x2026.
    EXPECT_EQ(window->linkLabel()->toolTip(), link);
    EXPECT_TRUE(window->linkLabel()->text().startsWith("https://docs.example.com/"));
    EXPECT_TRUE(window->linkLabel()->text().contains(QChar(0x2026))) << window->linkLabel()->text().toStdString();
    EXPECT_EQ(window->sourceLabel()->text(), "from Thunderbird");
    EXPECT_EQ(window->rememberBox()->text(), "Remember for docs.example.com");
    EXPECT_FALSE(window->rememberBox()->isChecked());
    // A single link shows no count; "1 of 2" and the like appear once others wait behind it.
    EXPECT_FALSE(window->countLabel()->isVisible());
    // The debug event is written when the question is put, not when it is answered: nothing has
    // been opened yet.
    EXPECT_EQ(f.debugStore.lastEvent()->decision, "No match, asking");
    EXPECT_TRUE(opened().isEmpty());
}

TEST_F(ChooserTest, EachKeyPathOpensOrClosesAsItSays)
{
    const QString link = QStringLiteral("https://example.com/page");
    // Each row is a series of key presses that must leave the window closed. The first browser
    // starts out selected, so two Downs go from Firefox over Chromium to Web, and one Up wraps
    // from Firefox to Web.
    const struct {
        const char *name;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        QString opened; // empty: nothing opened
    } cases[] = {
        {"a digit opens its browser", {{Qt::Key_2, Qt::NoModifier}}, "org.chromium.Chromium"},
        {"Return opens the first", {{Qt::Key_Return, Qt::NoModifier}}, "org.mozilla.firefox"},
        {"Down moves the selection", {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, "org.gnome.Epiphany"},
        {"Up wraps round to the last", {{Qt::Key_Up, Qt::NoModifier}, {Qt::Key_Enter, Qt::KeypadModifier}}, "org.gnome.Epiphany"},
        {"Tab moves too", {{Qt::Key_Tab, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, "org.chromium.Chromium"},
        {"a digit beyond the browsers does nothing", {{Qt::Key_7, Qt::NoModifier}, {Qt::Key_1, Qt::NoModifier}}, "org.mozilla.firefox"},
        {"Escape closes without opening", {{Qt::Key_Escape, Qt::NoModifier}}, ""},
        {"Ctrl+C copies and stays", {{Qt::Key_C, Qt::ControlModifier}, {Qt::Key_Escape, Qt::NoModifier}}, ""},
        {"Shift+Return opens a private window", {{Qt::Key_Down, Qt::NoModifier}, {Qt::Key_Return, Qt::ShiftModifier}}, "org.chromium.Chromium"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Launches and clipboard outlive a row, and the checks below compare them whole, so
        // leftovers of the previous row would make this one fail.
        f.launcher.launches.clear();
        QGuiApplication::clipboard()->clear();
        arrive(link);
        ASSERT_TRUE(window->isVisible());
        for (const auto &[key, modifiers] : row.keys)
            press(key, modifiers);
        // This holds for the rows that open nothing too: Ctrl+C leaves the window open, which is
        // why its row goes on with Escape.
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(opened(), row.opened.isEmpty() ? QStringList() : QStringList{row.opened + u' ' + link});
        if (!row.opened.isEmpty()) {
            // The last key decides: only the Shift+Return row ends with Shift held. The keypad
            // Enter carries a modifier as well, but not this one, so it expects a normal window.
            EXPECT_EQ(f.launcher.launches.first().privateWindow, row.keys.last().second == Qt::ShiftModifier);
            // The token count runs on from row to row, so the expected name is built from the
            // current count. The link itself arrived with an empty token.
            EXPECT_EQ(f.launcher.launches.first().activationToken, QStringLiteral("launch-%1").arg(display.tokens))
                << "the browser gets a token made for the chooser";
        }
        // Only the Ctrl+C row begins with Control; after any other row the clipboard must still be
        // as empty as it was made above.
        EXPECT_EQ(QGuiApplication::clipboard()->text(), row.keys.first().second == Qt::ControlModifier ? link : QString());
        EXPECT_TRUE(f.store.rules().isEmpty()) << "nothing remembered unless asked";
    }
}

TEST_F(ChooserTest, RememberAddsADomainRuleForTheHostAtTheEndAndSavesIt)
{
    // This test needs a store that writes to a file on a clock it can move, so it builds its own
    // store, engine, queue and window. From the fixture it borrows the detectors, the workspace
    // and the display server.
    QTemporaryDir dir;
    FakeScheduler scheduler;
    const QString path = dir.filePath("Pathwick.conf");
    RulesStore store(std::make_unique<QSettings>(path, QSettings::IniFormat), scheduler);
    RecordingLauncher launcher;
    InterceptDebugStore debug;
    RulesEngine engine(store, debug, launcher, ownBundleID());
    ChooserQueue choices(store, engine, debug, display);
    ChooserWindow chooser(choices, f.detector, f.appDetector, f.workspace, display);
    // A rule that is there beforehand, so that "at the end" means something: the remembered ones
    // must come after it and leave it unchanged.
    const Rule first = makeRule("Work", "intranet", "org.mozilla.firefox");
    store.setRules({first});
    store.setFallbackAsk(true);
    engine.setChooser(&choices);

    // The string with the umlaut is split after its escape because the following "c" is a
    // hexadecimal digit and would otherwise be read as part of \xbc.
    const struct {
        const char *name;
        QString link;
        bool onlyFrom;
        std::optional<QString> source;
        QString host; // as the rule stores it, when not the link's host as QUrl gives it
    } cases[] = {
        {"any source", "https://news.example.org/today", false, std::nullopt, {}},
        {"only from the mail program", "https://B\xc3\xbc" "cher.example/x", true, QStringLiteral("org.mozilla.Thunderbird"), {}},
        // The root's dot names the same host, and a rule made with it would never match.
        {"the host with its root's dot", "https://bank.example.:8443/login", false, std::nullopt, "bank.example"},
    };
    // Grows along with the store. Each remembered rule is checked field by field and then taken
    // over as it is, so the final comparison covers the order and content of all of them.
    QList<Rule> expected{first};
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Two sources are passed, and the box below names the first of them, Thunderbird.
        engine.route(linkTo(row.link), {"org.mozilla.Thunderbird", "org.other.App"});
        ASSERT_TRUE(chooser.isVisible());
        EXPECT_FALSE(chooser.onlyFromSourceBox()->isEnabled()) << "only with Remember";
        chooser.rememberBox()->setChecked(true);
        EXPECT_EQ(chooser.onlyFromSourceBox()->text(), "only from Thunderbird");
        chooser.onlyFromSourceBox()->setChecked(row.onlyFrom);
        // Digit 2 is Chromium in the fixture's list, which is the browser the new rule must name.
        QTest::keyClick(&chooser, Qt::Key_2);

        // QUrl gives the host in lower case and without the port, so this is the form to expect in
        // the rule's name and pattern. The row with the trailing dot states its host itself,
        // because QUrl keeps that dot.
        const QString host = row.host.isEmpty() ? QUrl(row.link).host() : row.host;
        EXPECT_EQ(chooser.rememberBox()->text(), "Remember for " + host);
        // Exactly one more than before: a pick with Remember adds one rule and replaces none.
        ASSERT_EQ(store.rules().size(), expected.size() + 1);
        const Rule &added = store.rules().last();
        EXPECT_EQ(added.name, host);
        EXPECT_EQ(added.pattern, host);
        EXPECT_EQ(added.matchType, Rule::MatchType::domain);
        EXPECT_EQ(added.browserBundleID, "org.chromium.Chromium");
        EXPECT_TRUE(added.isEnabled);
        // Set only in the row that ticks "only from"; the others leave it empty, which lets the
        // rule apply to links from any application.
        EXPECT_EQ(added.sourceAppBundleID, row.source);
        expected.append(added);
        // The next link to that host follows the new rule without asking.
        engine.route(linkTo(row.link), {"org.mozilla.Thunderbird"});
        EXPECT_FALSE(chooser.isVisible());
        EXPECT_EQ(launcher.launches.last().bundleID, "org.chromium.Chromium");
    }
    // Saving is put off by a delay on the scheduler. Moving the fake clock to that delay makes the
    // store write without any real waiting.
    scheduler.advanceTo(RulesStore::defaultSaveDelay);
    const QSettings saved(path, QSettings::IniFormat);
    // Compares the whole list, so the rule that was there first, the order and every remembered
    // rule must all survive encoding and decoding.
    EXPECT_EQ(decodeRules(saved.value(RulesStore::rulesKey).toByteArray()), expected);

    // A link without a host has nothing to remember.
    engine.route(linkTo("file:///tmp/page.html"), {});
    EXPECT_FALSE(chooser.rememberBox()->isVisible());
}

TEST_F(ChooserTest, RememberOffersTheHostAloneOrTheSiteWithItsSubdomains)
{
    const struct {
        const char *link;
        int scope;
        const char *pattern;
        const char *caught; // a link of another host that the remembered rule must catch, if any
        const char *missed; // and one it must not catch
    } cases[] = {
        {"https://www.youtube.com/watch?v=1", 0, "www.youtube.com", "https://www.youtube.com/other",
         "https://m.youtube.com/"},
        {"https://www.youtube.com/watch?v=1", 1, "*.youtube.com", "https://m.youtube.com/",
         "https://notyoutube.com/"},
        {"https://docs.example.org/a", 1, "*.docs.example.org", "https://api.docs.example.org/",
         "https://example.org/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // The first two rows use the same link. Without this reset, the rule remembered by the
        // first would catch the link in the second and no window would appear.
        f.store.setRules({});
        arrive(QString::fromUtf8(c.link));
        QComboBox *scope = window->rememberScopeBox();
        ASSERT_EQ(scope->count(), 2);
        EXPECT_FALSE(scope->isEnabled()) << "only with Remember";
        EXPECT_TRUE(scope->itemText(0).startsWith("this host"));
        EXPECT_TRUE(scope->itemText(1).startsWith("this site and its subdomains"));
        // Ticking Remember is what enables the scope box, so it has to come before the choice of a
        // scope.
        window->rememberBox()->setChecked(true);
        EXPECT_TRUE(scope->isEnabled());
        scope->setCurrentIndex(c.scope);
        press(Qt::Key_1);
        ASSERT_EQ(f.store.rules().size(), 1);
        EXPECT_EQ(f.store.rules().first().pattern, c.pattern);
        EXPECT_EQ(f.store.rules().first().matchType, Rule::MatchType::domain);
        // The rule does what its words promised.
        RulesStore rules;
        rules.setRules(f.store.rules());
        rules.setFallbackBrowserID(QStringLiteral("fallback"));
        InterceptDebugStore debug;
        NullLauncher launcher;
        RulesEngine engine(rules, debug, launcher, ownBundleID());
        EXPECT_EQ(engine.decide(linkTo(c.caught), {}).outcome, RouteDecision::Outcome::matchedRule) << c.caught;
        // notyoutube.com ends in the same letters as youtube.com, so this also shows that the
        // wildcard matches at a dot and not on any common ending.
        EXPECT_EQ(engine.decide(linkTo(c.missed), {}).outcome, RouteDecision::Outcome::fallback) << c.missed;
    }
}

TEST_F(ChooserTest, EachProfileHasAButtonOfItsOwnAndIsRememberedWithTheRule)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
    // A browser with profiles gets one button for itself and one for each profile, directly after
    // it. The digits run on across them, which moves Chromium from 2 to 4.
    firefox.profiles = {{"abc.default", "Personal"}, {"xyz.work", "Work"}};
    firefox.hasPrivateWindow = true;
    f.detector.setBrowsers({firefox, {"org.chromium.Chromium", "Chromium", {}}});
    arrive(QStringLiteral("https://intranet.example/"));
    QStringList names;
    for (QPushButton *button : window->browserButtons())
        names << button->text() + u' ' + button->findChild<QLabel *>("key")->text();
    EXPECT_EQ(names, (QStringList{"Firefox 1", "Firefox · Personal 2", "Firefox · Work 3", "Chromium 4"}));

    window->rememberBox()->setChecked(true);
    // Key 3 is Firefox with the Work profile, so both the launch and the rule must carry that
    // profile's identifier and not its display name.
    press(Qt::Key_3);
    ASSERT_EQ(f.launcher.launches.size(), 1);
    EXPECT_EQ(f.launcher.launches.first().bundleID, "org.mozilla.firefox");
    EXPECT_EQ(f.launcher.launches.first().profile, "xyz.work");
    ASSERT_EQ(f.store.rules().size(), 1);
    EXPECT_EQ(f.store.rules().first().browserProfile, "xyz.work");

    // A private window is for that link only: the rule it remembers opens normal ones.
    arrive(QStringLiteral("https://other.example/"));
    window->rememberBox()->setChecked(true);
    // One step down from plain Firefox lands on its Personal profile, which Shift+Return then
    // opens privately.
    press(Qt::Key_Down);
    press(Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(f.launcher.launches.size(), 2);
    EXPECT_EQ(f.launcher.launches.last().profile, "abc.default");
    EXPECT_TRUE(f.launcher.launches.last().privateWindow);
    // The intranet rule is still there; it does not catch the second host, so that link was asked
    // about and added a second rule.
    ASSERT_EQ(f.store.rules().size(), 2);
    EXPECT_EQ(f.store.rules().last().browserProfile, "abc.default");
    EXPECT_FALSE(f.store.rules().last().privateWindow);
}

TEST_F(ChooserTest, ARuleThatAsksShowsExactlyItsTargetsItsOwnFirstAndSelected)
{
    BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
    firefox.profiles = {{"abc.default", "Personal"}, {"xyz.work", "Work"}};
    f.detector.setBrowsers({firefox, {"org.chromium.Chromium", "Chromium", {}}, {"org.gnome.Epiphany", "Web", {}}});
    // The rule's own target is Firefox with the Work profile. The list it asks among names a
    // private Chromium first and then that same Firefox again, yet the window shows two buttons:
    // the own target in front, and the repeat left out.
    Rule asking = makeRule("Meetings", "meet.example", "org.mozilla.firefox");
    asking.browserProfile = "xyz.work";
    asking.askAmong = QList<RuleTarget>{{"org.chromium.Chromium", {}, true}, {"org.mozilla.firefox", "xyz.work"}};
    f.store.setRules({asking});
    const auto buttons = [&] {
        QStringList names;
        for (QPushButton *button : window->browserButtons())
            names << button->text() + u' ' + button->findChild<QLabel *>("key")->text();
        return names;
    };
    // Neither row changes the rule, so the same link asks again in the second row with the same
    // buttons.
    const struct {
        const char *name;
        Qt::Key key;
        QString bundleID, profile;
        bool privateWindow;
    } cases[] = {
        {"Return opens the rule's own target", Qt::Key_Return, "org.mozilla.firefox", "xyz.work", false},
        {"a key opens its target as the rule names it", Qt::Key_2, "org.chromium.Chromium", "", true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        f.launcher.launches.clear();
        arrive(QStringLiteral("https://meet.example/room/7"));
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(buttons(), (QStringList{"Firefox · Work 1", "Chromium · Private 2"}));
        // Focus on the first button is what lets Return open the rule's own target without any
        // arrow key.
        EXPECT_EQ(window->focusWidget(), window->browserButtons().first());
        EXPECT_FALSE(window->rememberBox()->isVisible()) << "a rule after it would never decide";
        press(row.key);
        ASSERT_EQ(f.launcher.launches.size(), 1);
        EXPECT_EQ(f.launcher.launches.first().bundleID, row.bundleID);
        EXPECT_EQ(f.launcher.launches.first().profile, row.profile);
        // In the second row private comes from the target in the rule, not from a modifier: key 2
        // is pressed without Shift.
        EXPECT_EQ(f.launcher.launches.first().privateWindow, row.privateWindow);
    }
    // A link no rule catches is asked about among every browser again.
    arrive(QStringLiteral("https://other.example/"));
    EXPECT_EQ(buttons(), (QStringList{"Firefox 1", "Firefox · Personal 2", "Firefox · Work 3", "Chromium 4", "Web 5"}));
    EXPECT_TRUE(window->rememberBox()->isVisible());
    // Picking among a rule's targets must leave the rule itself as it was, so the next such link
    // asks again.
    EXPECT_EQ(f.store.rules(), QList<Rule>{asking});
}

TEST_F(ChooserTest, LinksThatArriveMeanwhileQueueBehindOneWindow)
{
    const QStringList links{"https://one.example/", "https://two.example/", "https://three.example/"};
    // The first link opens the window; the second and third find it open and wait behind it.
    for (const QString &link : links)
        arrive(link);
    // Counts the visible top-level widgets named "chooser" across the whole application, so a
    // second window would be noticed even if the fixture's own pointer knew nothing of it.
    const auto windows = [] {
        int shown = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            shown += top->isVisible() && top->objectName() == "chooser";
        return shown;
    };
    EXPECT_EQ(windows(), 1);
    // The condition is never true, so this simply keeps events running for 200 ms. An extra
    // activation that came late would be counted on the next line.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(display.activations.size(), 1) << "brought forward once, when it appeared";
    QStringList seen;
    // The count tells the position and size of the whole burst, answered links included. The first
    // pick leaves two waiting, and the fourth link arriving then turns "1 of 3" into "2 of 4". The
    // second link is closed with Escape, so it still counts but is missing from the opened ones.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(window->isVisible());
        seen << window->countLabel()->text() + u' ' + window->linkLabel()->toolTip();
        press(i == 1 ? Qt::Key_Escape : Qt::Key_1);
        if (i == 0)
            arrive(QStringLiteral("https://four.example/"));
    }
    EXPECT_EQ(seen, (QStringList{"1 of 3 https://one.example/", "2 of 4 https://two.example/",
                                 "3 of 4 https://three.example/"}));
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->countLabel()->text(), "4 of 4");
    press(Qt::Key_1);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opened(), (QStringList{"org.mozilla.firefox https://one.example/", "org.mozilla.firefox https://three.example/",
                                     "org.mozilla.firefox https://four.example/"}));

    // The next burst starts counting afresh.
    arrive(links.first());
    arrive(links.last());
    EXPECT_EQ(window->countLabel()->text(), "1 of 2");
}

TEST_F(ChooserTest, LinksStillWaitingWhenPathwickQuitsAreEachLoggedAsNotOpened)
{
    // One link is answered and one is left waiting, so that abandon() must tell them apart: only
    // the second may be logged.
    arrive(QStringLiteral("https://one.example/"));
    arrive(QStringLiteral("https://two.example/"));
    press(Qt::Key_1);
    // Capturing starts after the pick, so the list holds only what abandon() itself writes.
    LogCapture log;
    queue.abandon();
    EXPECT_EQ(log.messages(QStringLiteral("com.zorvet.Pathwick.launcher")),
              QStringList{"Failed to open https://two.example/: it was still waiting for a browser to be chosen when "
                          "Pathwick quit"});
    // Afterwards the queue has no current link and the window is closed, while the launch made
    // before stays the only one.
    EXPECT_EQ(queue.current(), nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(opened(), QStringList{"org.mozilla.firefox https://one.example/"});
}

TEST_F(ChooserTest, ALinkClosedWithoutAPickStaysInThePanelUntilTheNextLink)
{
    // A copy of the fixture's services with this test's queue put in, so that the panel and the
    // chooser window watch the same links.
    MenuBarServices services = f.services;
    services.choices = &queue;
    MenuBarView panel(services, MenuBarActions{});
    // Looked up afresh at each use, since the section comes and goes with the link left over. A
    // null result means that the panel shows none.
    const auto section = [&panel] { return panel.findChild<QWidget *>("leftOverLink"); };
    arrive(QStringLiteral("https://kept.example/"));
    // While the question is still open, the link belongs to the chooser and the panel has nothing
    // to show.
    EXPECT_EQ(section(), nullptr);
    press(Qt::Key_Escape);
    ASSERT_NE(section(), nullptr);
    QCoreApplication::processEvents();

    QTest::mouseClick(section()->findChild<QAbstractButton *>("copyLink"), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "https://kept.example/");
    // Copying does not use the link up; opening it in the fallback, further down, removes the
    // section.
    ASSERT_NE(section(), nullptr);
    // The profile is set after the link was closed, and the launch still has it: the button opens
    // with the fallback as it stands at the click, not as it was when the link arrived.
    f.store.setFallbackProfile(QStringLiteral("Profile 1"));
    QTest::mouseClick(section()->findChild<QAbstractButton *>("openInFallback"), Qt::LeftButton);
    EXPECT_EQ(opened(), QStringList{"org.gnome.Epiphany https://kept.example/"});
    EXPECT_EQ(f.launcher.launches.last().profile, "Profile 1") << "as the fallback opens links";
    EXPECT_EQ(section(), nullptr);

    // Closing by the title bar keeps it the same way; the next link, chosen or not, ends it.
    arrive(QStringLiteral("https://kept.example/2"));
    window->close();
    EXPECT_FALSE(window->isVisible());
    ASSERT_NE(section(), nullptr);
    f.store.setFallbackBrowserID(QString());
    EXPECT_FALSE(section()->findChild<QAbstractButton *>("openInFallback")->isEnabled()) << "no fallback to open it in";
    // With asking switched off the next link brings up no window, which shows that its mere
    // arrival ends the one left over.
    f.store.setFallbackAsk(false);
    arrive(QStringLiteral("https://next.example/"));
    EXPECT_EQ(section(), nullptr);
}

TEST_F(ChooserTest, AnAdministratorsFallbackAndRulesAreThoseOfTheEngineThePanelAndTheLinkLeftOver)
{
    // Writes the administrator's file and has it read at once, then lets events run so that the
    // panel can follow. An ASSERT that fails in here leaves only this lambda, and the test goes on
    // after the call.
    const auto writeManaged = [&](const QByteArray &bytes) {
        const QString file = QDir(f.managedFolder.path()).filePath(ManagedRules::relativePath);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        f.managed.reload();
        QCoreApplication::processEvents();
    };
    // The user's rule and the administrator's below name the same host, so the browser that opens
    // shows which of them was asked first.
    const Rule mine = makeRule("Mine", "corp.example", "org.gnome.Epiphany");
    f.store.setRules({mine});
    f.store.setFallbackBrowserID(QString());
    MenuBarServices services = f.services;
    services.choices = &queue;
    MenuBarView panel(services, MenuBarActions{});
    // Reads the identifiers from the rows in the order in which the panel holds them, so a
    // comparison checks which rules are shown and also their order.
    const auto rowIDs = [&panel] {
        QList<QUuid> ids;
        for (QWidget *row : panel.findChildren<QWidget *>("ruleRow"))
            ids << row->property("ruleId").toUuid();
        return ids;
    };
    // One lock per rule set by the administrator: none at first, one while the file is there, and
    // none again once it is gone.
    const auto locks = [&panel] { return panel.findChildren<QWidget *>("managedLock").size(); };
    const auto leftOver = [&panel] { return panel.findChild<QWidget *>("leftOverLink"); };
    EXPECT_EQ(rowIDs(), QList<QUuid>{mine.id});
    EXPECT_EQ(locks(), 0);

    RulesDocument document;
    const Rule admin = makeRule("Admin", "corp.example", "org.chromium.Chromium");
    document.rules = {admin};
    // The user's own fallback was emptied above, so any fallback seen from here on can only come
    // from this document.
    document.fallback = QStringLiteral("org.mozilla.firefox");
    document.fallbackProfile = QStringLiteral("Managed");
    writeManaged(*writeRulesDocument(document));
    // The panel: the administrator's rule above the user's, with a lock, and counted.
    EXPECT_EQ(rowIDs(), (QList<QUuid>{admin.id, mine.id}));
    ASSERT_EQ(locks(), 1);
    EXPECT_EQ(panel.findChild<QWidget *>("managedLock")->toolTip(), "Set by your administrator");
    // The count covers both sources: one rule from the administrator and one of the user's.
    EXPECT_EQ(panel.findChild<QWidget *>("statusDot")->toolTip(), "2 of 2 rules on");
    // The engine: the administrator's rule decides first.
    arrive(QStringLiteral("https://corp.example/"));
    EXPECT_EQ(opened(), QStringList{"org.chromium.Chromium https://corp.example/"});

    // A link no rule takes asks (the user's choice, which the administrator left alone); closed
    // without a pick, the panel opens it in the administrator's fallback, though the user set none.
    arrive(QStringLiteral("https://elsewhere.example/"));
    ASSERT_TRUE(window->isVisible());
    press(Qt::Key_Escape);
    ASSERT_NE(leftOver(), nullptr);
    auto *openInFallback = leftOver()->findChild<QAbstractButton *>("openInFallback");
    // Enabled although the user has no fallback, because the administrator's counts for the
    // panel's button as well.
    ASSERT_TRUE(openInFallback->isEnabled());
    QTest::mouseClick(openInFallback, Qt::LeftButton);
    EXPECT_EQ(opened().last(), "org.mozilla.firefox https://elsewhere.example/");
    EXPECT_EQ(f.launcher.launches.last().profile, "Managed");

    // The file gone: the user's own rules and (no) fallback again, at once.
    arrive(QStringLiteral("https://elsewhere.example/2"));
    press(Qt::Key_Escape);
    ASSERT_TRUE(QFile::remove(QDir(f.managedFolder.path()).filePath(ManagedRules::relativePath)));
    // Reading again without the file drops the administrator's rules and fallback. The section
    // stays, but its button goes off, as no fallback is left to open the link in.
    f.managed.reload();
    QCoreApplication::processEvents();
    EXPECT_EQ(rowIDs(), QList<QUuid>{mine.id});
    EXPECT_EQ(locks(), 0);
    ASSERT_NE(leftOver(), nullptr);
    EXPECT_FALSE(leftOver()->findChild<QAbstractButton *>("openInFallback")->isEnabled());
}

TEST_F(ChooserTest, AskForTheNextLinkAsksOnceWhateverTheRulesSay)
{
    // An empty pattern catches links to any host. Without the request to ask, this rule would send
    // the link straight to Firefox, as it does for the second arrival at the end of the test.
    f.store.setRules({makeRule("All", "", "org.mozilla.firefox")});
    MenuBarServices services = f.services;
    services.choices = &queue;
    MenuBarView panel(services, MenuBarActions{});
    auto *ask = panel.findChild<QAbstractButton *>("askForNextLink");
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask, Qt::LeftButton);
    // The click on the panel's button sets a flag that the queue keeps; the next link to arrive
    // uses it up.
    EXPECT_TRUE(queue.askForNextLink());

    arrive(QStringLiteral("https://caught.example/"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(f.debugStore.lastEvent()->decision, "Asked for this link");
    // The flag is cleared as soon as the link is asked about, before any browser is picked, so
    // closing the window would not make the following link ask as well.
    EXPECT_FALSE(queue.askForNextLink());
    QCoreApplication::processEvents();
    // The button is looked up again after events have run, so the check sees the panel in its
    // present state and not an earlier widget.
    EXPECT_FALSE(panel.findChild<QAbstractButton *>("askForNextLink")->isChecked());
    press(Qt::Key_2);

    // The same link a second time: the request is spent, so the rule decides and Firefox opens
    // without a question.
    arrive(QStringLiteral("https://caught.example/"));
    EXPECT_EQ(opened(), (QStringList{"org.chromium.Chromium https://caught.example/",
                                     "org.mozilla.firefox https://caught.example/"}));
}

TEST_F(ChooserTest, TheTrayMenuSwitchesAskingForTheNextLinkAndFollowsIt)
{
    // The menu gets the same queue as the window, so triggering its action and the arrival of a
    // link change one shared flag.
    MenuBarServices services = f.services;
    services.choices = &queue;
    FakeScheduler scheduler;
    MenuBarManager manager(services, f.engine, scheduler, [] {}, f.settingsContent);
    manager.setup();
    QAction *ask = manager.trayIcon()->contextMenu()->findChild<QAction *>("askForNextLink");
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(ask->text(), "Ask for the Next Link");
    EXPECT_EQ(manager.trayIcon()->contextMenu()->actions().first(), ask) << "first in the menu";
    ask->trigger();
    EXPECT_TRUE(queue.askForNextLink());
    // With the fallback not asking and a rule that catches everything, only the request made in
    // the menu can bring the window up.
    f.store.setFallbackAsk(false);
    f.store.setRules({makeRule("All", "", "org.mozilla.firefox")});
    arrive(QStringLiteral("https://caught.example/"));
    EXPECT_TRUE(window->isVisible());
    // Nothing in the test touches the action between the trigger and this check: it follows the
    // queue's flag when the link clears it.
    EXPECT_FALSE(ask->isChecked()) << "off again after one link";
}

TEST(ChooserTexts, TheHostStaysWholeAndTheRestIsElidedInTheMiddle)
{
    const QFontMetrics metrics(QApplication::font());
    const QString link = QStringLiteral("https://a-rather-long-host-name.example.com/path/") + QString(200, u'x') + "/end";
    // Room for the host, "/path/" without its last slash's successor text, and five of the 200
    // letters. Measuring a sample text instead of naming pixels keeps the case valid for whatever
    // font is in use.
    const int width = metrics.horizontalAdvance(QStringLiteral("https://a-rather-long-host-name.example.com/path/xxxxx"));
    const QString shown = chooserLinkText(link, metrics, width);
    EXPECT_TRUE(shown.startsWith("https://a-rather-long-host-name.example.com/")) << shown.toStdString();
    // The end of the path survives because the cut is made in the middle, among the long run of
    // letters.
    EXPECT_TRUE(shown.endsWith("end")) << shown.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(shown), width);
    EXPECT_EQ(chooserLinkHead(link), "https://a-rather-long-host-name.example.com");
    // A link that fits is returned unchanged, with no ellipsis.
    EXPECT_EQ(chooserLinkText("https://e.com/", metrics, 1000), "https://e.com/");
    // One link alone gives an empty text, so the label has nothing to say until a second one
    // arrives.
    EXPECT_EQ(chooserCountText(1, 1), "");
    EXPECT_EQ(chooserCountText(2, 3), "2 of 3");
}

// Where even the host does not fit, its start gives way a label at a time and its registrable
// domain stays whole: what a phishing link puts in front of it is what goes.
TEST(ChooserTexts, AHostTooWideGivesWayAtItsStartAndKeepsItsRegistrableDomain)
{
    const QFontMetrics metrics(QApplication::font());
    const QString e(QChar(0x2026));
    const auto widthOf = [&](const QString &text) { return metrics.horizontalAdvance(text); };
    // The width comes from measuring shownAt. In the second row that text is slightly too short
    // for "account-verify." to stay, so the whole label goes and evil-example.co.uk remains. The
    // third has room for a single letter, and the domain still stays whole. co.uk counts as one
    // suffix, so the part kept has three labels.
    const struct {
        QString link;
        QString shownAt; // the text whose width the line has
        QString shown;
    } cases[] = {
        {"https://paypal.com.secure-login.account-verify.evil-example.co.uk/signin?x=1",
         "https://" + e + "account-verify.evil-example.co.uk" + e,
         "https://" + e + "account-verify.evil-example.co.uk" + e},
        {"https://paypal.com.secure-login.account-verify.evil-example.co.uk/signin?x=1",
         "https://" + e + "account-verify.evil-example.co.u",
         "https://" + e + "evil-example.co.uk" + e},
        {"https://paypal.com.secure-login.account-verify.evil-example.co.uk/signin?x=1", "x",
         "https://" + e + "evil-example.co.uk" + e}, // never cut, whatever the width
        {"https://paypal.com@login.accounts.example.com/", "https://" + e + "accounts.example.com/",
         "https://" + e + "accounts.example.com/"}, // what stands before the @ is not the host
        {"https://www.bbc.co.uk", "https://" + e + "bbc.co.uk", "https://" + e + "bbc.co.uk"},
        {"http://10.20.30.40:8080/x", "http://" + e + "30.40" + e,
         "http://" + e + "30.40" + e}, // an address has no domain: it gives way from its start too
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        const QString shown = chooserLinkText(c.link, metrics, widthOf(c.shownAt));
        EXPECT_EQ(shown, c.shown);
    }
}

TEST_F(ChooserTest, ALongLinkShowsItsWholeHostTheWholeLinkOnDemandAndABrowserChosenFromTheStart)
{
    const QString host = QStringLiteral("login.accounts.very-long-subdomain.example-bank.co.uk");
    const QString link = "https://" + host + "/" + QString(200 - 9 - host.size(), u'p');
    ASSERT_EQ(link.size(), 200);
    arrive(link);
    // A second link makes the count label appear, so that its place beside the long link can be
    // checked.
    arrive(QStringLiteral("https://second.example/"));
    ASSERT_TRUE(window->isVisible());
    const QLabel *shown = window->linkLabel();
    EXPECT_TRUE(shown->text().startsWith("https://" + host + "/")) << shown->text().toStdString();
    EXPECT_TRUE(shown->text().contains(QChar(0x2026))) << "the rest gives way";
    // The shortened text must really fit the label as it is laid out; otherwise the label would
    // clip it without any sign that something is missing.
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(shown->text()), shown->width()) << "and nothing is cut";
    EXPECT_EQ(shown->toolTip(), link);
    EXPECT_FALSE(shown->geometry().intersects(window->countLabel()->geometry())) << "1 of 2 stands apart";
    EXPECT_EQ(window->countLabel()->text(), "1 of 2");
    // The casts give the three pointers one common type, which a braced list in a range loop
    // needs. No control may be squeezed below the width it asks for, however long the link is.
    for (QWidget *control : {static_cast<QWidget *>(window->rememberBox()), static_cast<QWidget *>(window->copyLinkButton()),
                             static_cast<QWidget *>(window->privateWindowButton())})
        EXPECT_GE(control->width(), control->sizeHint().width()) << control->objectName().toStdString();
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // The first browser is chosen, and looks it, before any key.
    QPushButton *first = window->browserButtons().at(0);
    EXPECT_EQ(window->focusWidget(), first);
    const QImage chosen = first->grab().toImage();
    const QImage other = window->browserButtons().at(1)->grab().toImage();
    // A point in the middle near the upper edge, where the background is expected rather than text
    // or icon, so that the comparison is about the colour of the button.
    const QPoint blank(chosen.width() / 2, 3);
    EXPECT_NE(chosen.pixelColor(blank), other.pixelColor(blank)) << "drawn in the selection colour";

    // The buttons for what the keys do act on the chosen browser and keep it chosen.
    QGuiApplication::clipboard()->clear();
    // Clicking this button must not move the choice: the Down that follows has to start from
    // Firefox and reach Chromium, which the launch below confirms.
    QTest::mouseClick(window->copyLinkButton(), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    press(Qt::Key_Down);
    // Does by mouse what Shift+Return does by key: it opens the chosen browser privately.
    QTest::mouseClick(window->privateWindowButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(f.launcher.launches.size(), 1);
    EXPECT_EQ(f.launcher.launches.at(0).bundleID, "org.chromium.Chromium");
    EXPECT_TRUE(f.launcher.launches.at(0).privateWindow);
}

TEST_F(ChooserTest, AHostWiderThanMostOfTheScreenShowsItsDomainAndCopiesWhole)
{
    // The text ends in a dot, so it can be repeated and the real domain added directly. The
    // familiar name stands far in front, where it must not be taken for the host's owner.
    const QString labels = QStringLiteral("secure-login.accounts.paypal.com.verify-your-identity.session-renewal."
                                          "customer-support.notifications.security-team.account-review.");
    const QString host = labels.repeated(2) + QStringLiteral("evil-phisher.co.uk");
    const QString link = "https://" + host + "/signin?next=%2Faccount";
    arrive(link);
    ASSERT_TRUE(window->isVisible());
    const QLabel *shown = window->linkLabel();
    const int screenWidth = window->screen()->availableGeometry().width();
    // The rest of the test means something only if the host cannot fit, so a very wide screen
    // stops it here.
    ASSERT_GT(shown->fontMetrics().horizontalAdvance(host), screenWidth) << "a host wider than the screen";
    // The limit is four fifths of the available width; the extra pixel allows for rounding.
    EXPECT_LE(window->width(), int(screenWidth * 0.8) + 1) << "the window stops at most of the screen";
    const QString text = shown->text();
    EXPECT_TRUE(text.startsWith("https://" + QString(QChar(0x2026)))) << text.toStdString();
    // Both ends are marked: the first ellipsis stands for the labels left out in front, the second
    // for the path after the host.
    EXPECT_TRUE(text.contains(".evil-phisher.co.uk" + QString(QChar(0x2026)))) << text.toStdString();
    EXPECT_LE(shown->fontMetrics().horizontalAdvance(text), shown->width()) << "nothing is cut off";
    EXPECT_EQ(shown->toolTip(), link);
    EXPECT_TRUE(shown->textInteractionFlags() & Qt::TextSelectableByMouse);
    // "Remember" gives way in the same manner rather than running off the window's edge.
    QCheckBox *remember = window->rememberBox();
    EXPECT_TRUE(remember->text().startsWith("Remember for " + QString(QChar(0x2026)))) << remember->text().toStdString();
    EXPECT_TRUE(remember->text().endsWith(".evil-phisher.co.uk")) << remember->text().toStdString();
    EXPECT_GE(remember->width(), remember->sizeHint().width()) << remember->text().toStdString();
    // A wide enough box could still start too far to the right, so its right edge is checked as
    // well as its width.
    EXPECT_LE(remember->geometry().right(), window->width());
    for (int i = 0; i < window->rememberScopeBox()->count(); ++i)
        EXPECT_TRUE(window->rememberScopeBox()->itemText(i).endsWith("evil-phisher.co.uk)")) << i;
    EXPECT_LE(window->rememberScopeBox()->geometry().right(), window->width());

    // Copying from the label's menu, or with Ctrl+C, copies the whole link, not what shows.
    QGuiApplication::clipboard()->clear();
    // Set before the signal is sent, because the menu runs an event loop of its own while it is
    // open and the signal returns only once it closes. The timer fires inside that loop, finds the
    // open menu, triggers its only entry and closes it.
    QTimer::singleShot(0, [] {
        QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().first()->text(), "Copy Link");
        menu->actions().first()->trigger();
        menu->close();
    });
    Q_EMIT window->linkLabel()->customContextMenuRequested(QPoint(2, 2));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    // Emptied again, so that the keyboard shortcut has to put the link there itself.
    QGuiApplication::clipboard()->clear();
    press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
}

TEST_F(ChooserTest, TheBrowsersIconsGrowWithTheFont)
{
    // The font belongs to the whole application, so it is put back at the end for the tests that
    // run afterwards.
    const QFont saved = QApplication::font();
    for (const int points : {9, 13, 20}) {
        SCOPED_TRACE(points);
        QFont font = saved;
        font.setPointSize(points);
        QApplication::setFont(font);
        f.detector.setBrowsers(f.detector.browsers());
        arrive(QStringLiteral("https://example.com/"));
        ASSERT_FALSE(window->browserButtons().isEmpty());
        // Icons must be at least nine tenths as high as a line of text, in whole pixels: for a
        // line of 17 that is 15.
        for (const QPushButton *button : window->browserButtons())
            EXPECT_GE(button->iconSize().height(), button->fontMetrics().height() * 9 / 10) << button->text().toStdString();
        // Closes the window and takes the link out of the queue, so that the next size begins with
        // a new question.
        press(Qt::Key_Escape);
    }
    QApplication::setFont(saved);
}

TEST_F(ChooserTest, TheUsersArrangementGivesTheOrderTheHiddenEntriesAndTheKeys)
{
    // Not every button needs to have a key, so a missing label is written as "-" rather than
    // followed as a null pointer.
    const auto buttons = [&] {
        QStringList names;
        for (QPushButton *button : window->browserButtons()) {
            const QLabel *key = button->findChild<QLabel *>("key");
            names << button->text() + u' ' + (key ? key->text() : QStringLiteral("-"));
        }
        return names;
    };
    // An entry holds the browser, its profile, whether it is hidden, and its key. Chromium is not
    // listed, so it comes after the arranged ones with the first free digit. That is 1, although
    // the browser that is gone claims it: an entry passed over takes up no key.
    f.store.setChooserTargets(QList<ChooserEntry>{
        {"org.gnome.Epiphany", {}, false, "w"}, {"org.mozilla.firefox", {}, true, "f"}, {"gone.Browser", {}, false, "1"}});
    const struct {
        const char *name;
        Qt::Key key;
        QString opened;
    } cases[] = {
        {"its own key", Qt::Key_W, "org.gnome.Epiphany"},
        {"the first free digit", Qt::Key_1, "org.chromium.Chromium"},
        {"Return opens the first listed", Qt::Key_Return, "org.gnome.Epiphany"},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        f.launcher.launches.clear();
        arrive(QStringLiteral("https://example.com/a"));
        ASSERT_TRUE(window->isVisible());
        EXPECT_EQ(buttons(), (QStringList{"Web W", "Chromium 1"})) << "Firefox is hidden, the browser that is gone passed over";
        for (Qt::Key nothing : {Qt::Key_2, Qt::Key_F, Qt::Key_X})
            press(nothing); // the digit went with Firefox, whose own key is hidden with it
        // None of the three keys may open anything or close the window, so the row's own key still
        // finds the same question.
        EXPECT_TRUE(f.launcher.launches.isEmpty());
        EXPECT_TRUE(window->isVisible());
        press(row.key);
        ASSERT_EQ(f.launcher.launches.size(), 1);
        EXPECT_EQ(f.launcher.launches.first().bundleID, row.opened);
    }

    // A rule that asks offers its targets, hidden ones too, each with its own key.
    Rule asking = makeRule("Meetings", "meet.example", "org.chromium.Chromium");
    asking.askAmong = QList<RuleTarget>{{"org.mozilla.firefox"}, {"org.gnome.Epiphany", {}, true}};
    f.store.setRules({asking});
    f.launcher.launches.clear();
    arrive(QStringLiteral("https://meet.example/room/7"));
    EXPECT_EQ(buttons(), (QStringList{"Chromium 1", "Firefox F", "Web · Private W"}));
    press(Qt::Key_F);
    ASSERT_EQ(f.launcher.launches.size(), 1);
    EXPECT_EQ(f.launcher.launches.first().bundleID, "org.mozilla.firefox");

    // Arranged again while it shows a link: the buttons follow.
    arrive(QStringLiteral("https://example.com/b"));
    // Without an arrangement the detector's order and plain digits apply again, and Firefox is
    // back. The buttons are checked with no events run in between, so the change takes effect
    // within this call.
    f.store.setChooserTargets(std::nullopt);
    EXPECT_EQ(buttons(), (QStringList{"Firefox 1", "Chromium 2", "Web 3"}));
    press(Qt::Key_Escape);
}
