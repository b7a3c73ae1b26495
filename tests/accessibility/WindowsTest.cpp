// The settings window, the rule editor, the chooser and the panel read over AT-SPI, as Orca reads
// them: every control a person can reach is named, switches report their state, rows say what
// their rule does, and Tab goes through the window in reading order.
#include "../menubar/MenuBarFixture.h"
#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "menubar/MenuBarView.h"
#include "settings/RuleEditorView.h"
#include "settings/SettingsView.h"
#include "support/QuietDisplayServer.h"
#include "support/AtspiProbe.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A null `source` becomes an empty optional, which is not the same as an empty string: the rule
// then has no source application and its sentence has no "from" part.
Rule rule(const char *name, const char *pattern, Rule::MatchType type, const char *browser,
          const char *source = nullptr, bool enabled = true)
{
    Rule r = makeRule(QString::fromUtf8(name), QString::fromUtf8(pattern), QString::fromUtf8(browser), enabled,
                      source ? std::optional<QString>(QString::fromUtf8(source)) : std::nullopt);
    r.matchType = type;
    return r;
}

// Each rule of the list, and what its row must say.
struct RuleCase {
    Rule rule;
    const char *sentence;
};

// The order matters: SetUp stores the rules in it, the rows are compared by index, and tests pick
// out rows 0, 4 and 6 by number, so a new case belongs at the end. A rule without a name is called
// by its pattern ("github.com"), and one with neither is called "App Rule".
QList<RuleCase> ruleCases()
{
    using T = Rule::MatchType;
    // The only rule that is switched off. Being first, it is also the one that is flipped, opened
    // in the editor and removed in the tests below.
    Rule work = rule("Work sites", "wiki.example.com", T::contains, "org.mozilla.firefox", "org.mozilla.Thunderbird", false);
    // This is the profile's id as SetUp gives it to Firefox; the sentence must say the profile's
    // name, "Work".
    work.browserProfile = QStringLiteral("w0rk.Work");
    Rule review = rule("", "github.com", T::domain, "org.chromium.Chromium");
    review.privateWindow = true;
    return {
        {work, "Work sites: contains wiki.example.com, opens in Firefox, Work profile, from Thunderbird, switched off"},
        {review, "github.com: host is github.com, opens in Chromium, in a private window"},
        {rule("Sign-in", "https://accounts.example.com", T::prefix, "org.mozilla.firefox"),
         "Sign-in: starts with https://accounts.example.com, opens in Firefox"},
        {rule("Corp", "^https://corp\\.", T::regex, "org.mozilla.firefox"),
         "Corp: matches the regular expression ^https://corp\\., opens in Firefox"},
        {rule("Old intranet", "intranet.example.com", T::domain, "com.vivaldi.Vivaldi"),
         "Old intranet: host is intranet.example.com, opens in Vivaldi, Vivaldi is not installed"},
        {rule("", "", T::contains, "org.mozilla.firefox", "im.riot.Riot"), "App Rule: every link, opens in Firefox, from Element"},
        {rule("Broken", "([", T::regex, "org.mozilla.firefox"),
         "Broken: matches the regular expression ([, the pattern never matches: Invalid regex '([': missing closing bracket at character 2, opens in Firefox"},
    };
}

bool reachable(const AccessibleNode &node)
{
    // Names are compared exactly. A node whose actions are all outside this list, and which is not
    // focusable, does not count as reachable.
    static const QStringList clicks{"Press", "Toggle", "Click", "Activate", "ShowMenu"};
    if (node.is("focusable"))
        return true;
    for (const QString &action : node.actions) {
        if (clicks.contains(action))
            return true;
    }
    return false;
}

// The nodes a person can reach in what is shown: focusable or clickable, under showing parents.
void collectReachable(const AccessibleNode &node, QList<const AccessibleNode *> &into)
{
    // A node that is not showing takes its whole subtree with it, whatever the children say of
    // themselves.
    if (!node.is("showing"))
        return;
    // The list holds pointers into the caller's tree, which must outlive it. A reachable node does
    // not end the descent, so a switch inside a clickable row is collected as well, after the row.
    if (reachable(node))
        into.append(&node);
    for (const AccessibleNode &child : node.children)
        collectReachable(child, into);
}

// Every test starts with the rules of ruleCases(), two installed browsers and two known source
// applications, and then chooses what to show. The window is not made in SetUp because the tests
// differ in their content.
class Windows : public ::testing::Test {
protected:
    void SetUp() override
    {
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.hasPrivateWindow = true;
        // The order of the profiles decides their keys in the chooser: Work comes before Personal.
        firefox.profiles = {{"w0rk.Work", "Work"}, {"p3rs.default", "Personal"}};
        BrowserInfo chromium{"org.chromium.Chromium", "Chromium", {}};
        chromium.hasPrivateWindow = true;
        // Vivaldi is not among the installed browsers, which is why the "Old intranet" rule must
        // be read as "Vivaldi is not installed".
        f.detector.setBrowsers({firefox, chromium});
        f.appDetector.setApps({{"im.riot.Riot", "Element", {}}, {"org.mozilla.Thunderbird", "Thunderbird", {}}});
        QList<Rule> rules;
        for (const RuleCase &c : ruleCases())
            rules.append(c.rule);
        f.store.setRules(rules);
        f.store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));
        ASSERT_TRUE(probe.error().isEmpty()) << probe.error().toStdString();
    }

    // `content` in a window of its own, shown, active and read back.
    void show(QWidget *content, const QString &title, QSize size = {})
    {
        // Assigning here destroys an earlier window together with its content.
        window = std::make_unique<QWidget>();
        window->setWindowTitle(title);
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // The window takes ownership of `content`, so tests can pass a view made with new and
        // never delete it.
        content->setParent(window.get());
        layout->addWidget(content);
        // The default QSize is invalid, which leaves the size to the layout.
        if (size.isValid())
            window->resize(size);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Windows are told apart by title alone and the first match wins, so a test must not show two
    // with the same title. The node is returned by value and stays valid after the probe's list is
    // gone. A missing window is recorded as a failure and gives an empty node.
    AccessibleNode tree(const QString &title)
    {
        for (const AccessibleNode &each : probe.windows()) {
            if (each.name == title)
                return each;
        }
        ADD_FAILURE() << title.toStdString() << " is not on the accessibility bus: " << probe.error().toStdString();
        return {};
    }

    // No control a person can reach is without a name.
    void expectEveryReachableNodeNamed(const AccessibleNode &root)
    {
        QList<const AccessibleNode *> nodes;
        collectReachable(root, nodes);
        // Without this, a tree with nothing reachable, such as the empty node from a failed
        // tree(), would pass because the loop has nothing to check.
        EXPECT_FALSE(nodes.isEmpty());
        for (const AccessibleNode *node : nodes)
            EXPECT_FALSE(node->name.trimmed().isEmpty()) << "no name: " << node->describe().toStdString();
    }

    // Members are destroyed in reverse order, so the fixture outlives the window, whose views were
    // built on its store and detectors.
    MenuBarFixture f;
    AtspiProbe probe;
    std::unique_ptr<QWidget> window;
};

} // namespace

TEST_F(Windows, TheSettingsWindowNamesEveryControlAndEachRowSaysWhatItsRuleDoes)
{
    show(new SettingsView(f.store, f.detector, f.appDetector, f.previousDefault, f.autostart), "Settings", {700, 900});
    const AccessibleNode root = tree(QStringLiteral("Settings"));
    expectEveryReachableNodeNamed(root);

    const AccessibleNode *list = root.find(QStringLiteral("list"), QStringLiteral("Rules"));
    ASSERT_NE(list, nullptr);
    const QList<RuleCase> cases = ruleCases();
    // Stops the test here, since the loop and the fixed indices below would otherwise read past
    // the end of the children.
    ASSERT_EQ(list->children.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const AccessibleNode &item = list->children[i];
        EXPECT_EQ(item.role, QStringLiteral("list item"));
        EXPECT_EQ(item.name, QString::fromUtf8(cases[i].sentence));
        // Its switch is named after the rule and says whether it is on.
        ASSERT_FALSE(item.children.isEmpty());
        // The switch must be the row's first child. Only row 0 is expected to be unchecked.
        const AccessibleNode &toggle = item.children.first();
        EXPECT_EQ(toggle.role, QStringLiteral("check box")) << toggle.describe().toStdString();
        EXPECT_EQ(toggle.is("checked"), cases[i].rule.isEnabled) << toggle.describe().toStdString();
    }
    // The missing browser's mark says what it warns of; the handle says what it does.
    const AccessibleNode &broken = list->children[6];
    // Row 6 is "Broken" and row 4 "Old intranet". A row with a problem has its switch first, the
    // warning mark second and the drag handle last, hence at least three children.
    ASSERT_GE(broken.children.size(), 3);
    EXPECT_EQ(broken.children[1].name, QStringLiteral("Warning"));
    EXPECT_EQ(broken.children[1].description, QStringLiteral("Invalid regex '([': missing closing bracket at character 2"));
    const AccessibleNode &missing = list->children[4];
    ASSERT_GE(missing.children.size(), 3);
    EXPECT_EQ(missing.children[1].description, QStringLiteral("Vivaldi is not installed"));
    EXPECT_EQ(missing.children.last().name, QStringLiteral("Drag handle"));
    EXPECT_TRUE(missing.children.last().description.contains(QStringLiteral("Alt+Up")));

    // Flipped over AT-SPI, the switch and the row both tell the new state.
    const AccessibleNode &first = list->children[0];
    // The first rule starts switched off, so one Toggle turns it on.
    ASSERT_TRUE(probe.act(first.children.first().path, QStringLiteral("Toggle")));
    ASSERT_TRUE(waitUntil([&] { return f.store.rules().first().isEnabled; }));
    // The store changes first, and the switch's state on the bus may follow later, so each is
    // waited for. `first` still holds the old state; only its paths are used from here on.
    ASSERT_TRUE(waitUntil([&] { return probe.node(first.children.first().path).is("checked"); }));
    // The row's earlier sentence, now without ", switched off".
    EXPECT_EQ(probe.node(first.path).name,
              QStringLiteral("Work sites: contains wiki.example.com, opens in Firefox, Work profile, from Thunderbird"));
}

TEST_F(Windows, TheRecentLinksNameEveryControlAndTheListReadsEachLink)
{
    // The links are routed before the page is read, so that the list has two entries: one from
    // Thunderbird and one with no source application.
    f.engine.route(linkTo(QStringLiteral("https://wiki.example.com/Onboarding")), {QStringLiteral("org.mozilla.Thunderbird")}, {});
    f.engine.route(linkTo(QStringLiteral("mailto:someone@example.com")), {}, {});
    // The cast is unchecked and holds only while the fixture's settings content is a SettingsView.
    auto *settings = static_cast<SettingsView *>(f.settingsContent());
    // The page is chosen before the window is shown, so the tree read below is that of the recent
    // links.
    settings->showPage(SettingsView::Page::recentLinks);
    show(settings, "Settings", {900, 700});
    const AccessibleNode root = tree(QStringLiteral("Settings"));
    expectEveryReachableNodeNamed(root);
    for (const char *button : {"Make a Rule", "Test This Link", "Clear Recent Links"})
        EXPECT_NE(root.find(QStringLiteral("push button"), QString::fromUtf8(button)), nullptr) << button;
    EXPECT_NE(root.find(QStringLiteral("check box"), QStringLiteral("Keep Across Restarts")), nullptr);
    // Each link's own words are in the list, for a screen reader to read cell by cell.
    QStringList names;
    // Names are gathered from the whole tree, so it does not matter which cell holds a text. The
    // source must appear by its name, "Thunderbird", not by its id.
    for (const AccessibleNode *node : root.all())
        names << node->name;
    for (const char *text : {"Recent Links", "https://wiki.example.com/Onboarding", "Thunderbird", "mailto:someone@example.com"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(text))) << text;
}

TEST_F(Windows, TheRuleEditorNamesEachFieldByItsCaption)
{
    show(new RuleEditorView(f.store.rules().first(), f.store, f.detector, f.appDetector), "Edit");
    const AccessibleNode root = tree(QStringLiteral("Edit"));
    expectEveryReachableNodeNamed(root);
    // The pickers read as the choice they show, and are labelled by their caption.
    for (const char *field : {"Name:", "Pattern:"}) {
        bool found = false;
        // The name alone is not enough: a caption label with the same text that can be neither
        // focused nor clicked must not count as the field.
        for (const AccessibleNode *node : root.all())
            found = found || (node->name == QLatin1String(field) && reachable(*node));
        EXPECT_TRUE(found) << "no control named " << field;
    }
    const AccessibleNode *match = root.find(QStringLiteral("panel"), QStringLiteral("Match:"));
    ASSERT_NE(match, nullptr);
    ASSERT_EQ(match->children.size(), 4);
    // The edited rule is "Work sites", which matches by "contains", the first segment.
    EXPECT_TRUE(match->children[0].is("checked"));
    EXPECT_EQ(match->children[2].name, QStringLiteral("Starts With"));
}

TEST_F(Windows, TheChoosersButtonsNameTheBrowserTheProfileAndTheKey)
{
    QuietDisplayServer display;
    // Declared before the chooser window, which is built on it, and so destroyed after it.
    ChooserQueue queue(f.store, f.engine, f.debugStore, display);
    // With this set, a link that no rule takes is put to the chooser instead of going straight to
    // the fallback browser.
    f.store.setFallbackAsk(true);
    f.engine.setChooser(&queue);
    ChooserWindow chooser(queue, f.detector, f.appDetector, f.workspace, display);
    // No rule takes this link. The one for every link wants Element as the source, while this
    // comes from Thunderbird, and none of the other patterns match the address.
    f.engine.route(linkTo(QStringLiteral("https://news.example.org/today")), {QStringLiteral("org.mozilla.Thunderbird")}, {});
    ASSERT_TRUE(waitUntil([&] { return chooser.isVisible(); }));
    chooser.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&chooser));

    const AccessibleNode root = tree(chooser.windowTitle());
    expectEveryReachableNodeNamed(root);
    QStringList buttons;
    for (const AccessibleNode *node : root.all()) {
        // Only the buttons that announce a key are compared; others in the window need just a
        // name, which was checked above.
        if (node->role == QLatin1String("push button") && node->name.contains(QLatin1String("key")))
            buttons.append(node->name);
    }
    // Each browser is followed by its profiles, and the keys count on across browsers: Firefox and
    // its two profiles take 1 to 3, so Chromium gets 4.
    EXPECT_EQ(buttons, (QStringList{"Firefox, key 1", "Firefox, Work profile, key 2", "Firefox, Personal profile, key 3",
                                    "Chromium, key 4"}));
}

TEST_F(Windows, ThePanelNamesItsRowsAndButtons)
{
    show(new MenuBarView(f.services, {}), "Panel");
    const AccessibleNode root = tree(QStringLiteral("Panel"));
    expectEveryReachableNodeNamed(root);
    QStringList rows;
    for (const AccessibleNode *node : root.all()) {
        // The rows, not the labels of their titles inside them.
        if ((node->name.startsWith(QLatin1String("Old intranet")) || node->name.startsWith(QLatin1String("Work sites"))) &&
            node->name.contains(QLatin1String(", ")))
            rows.append(node->name);
    }
    // The panel words its rows differently from the settings window: the source comes before the
    // browser, and the profile follows the browser after a dot.
    EXPECT_EQ(rows, (QStringList{"Work sites, from Thunderbird, opens in Firefox · Work, switched off",
                                 "Old intranet, opens in Vivaldi, Vivaldi is not installed"}));
    EXPECT_NE(root.find(QStringLiteral("push button"), QStringLiteral("Settings…")), nullptr);
    EXPECT_NE(root.find(QStringLiteral("push button"), QStringLiteral("Quit Pathwick")), nullptr);
}

TEST_F(Windows, TabGoesThroughTheSettingsWindowInReadingOrder)
{
    show(new SettingsView(f.store, f.detector, f.appDetector, f.previousDefault, f.autostart), "Settings", {700, 900});
    // Each focus in turn, as the reader is told it, from the first Tab to where it comes round.
    QList<QRect> visited;
    QStringList names;
    QWidget *start = nullptr;
    // The limit ends the loop if the focus never returns to where it started.
    for (int i = 0; i < 60; ++i) {
        // Before anything has the focus, the first Tab goes to the window itself; after that, each
        // goes to the widget that has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key_Tab);
        QWidget *now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        // The first control is not recorded a second time when the round closes.
        if (now == start)
            break;
        if (!start)
            start = now;
        // The position comes from the node AT-SPI reports as focused, not from the Qt widget. For
        // a control made of several nodes, such as a segmented one, that can be a part of it.
        const QList<int> focused = probe.focused();
        ASSERT_FALSE(focused.isEmpty()) << "Tab " << i << " moved the focus where AT-SPI does not see it";
        const AccessibleNode node = probe.node(focused);
        names.append(node.describe());
        visited.append(node.extents);
    }
    // A round of only a few stops would say little about the order.
    ASSERT_GT(visited.size(), 3);
    // The round starts with the control at the top left, where reading starts.
    const auto first = std::min_element(visited.begin(), visited.end(), [](const QRect &a, const QRect &b) {
        // Compares the top edges first and the left edges only when those are equal.
        return std::pair(a.top(), a.left()) < std::pair(b.top(), b.left());
    });
    // Kept as a number because `first` no longer points at the same control once `visited` is
    // rotated. Both lists turn by the same amount, so names[i] still belongs to visited[i]. With
    // stops B, C, A and A topmost, the turn is 2 and gives A, B, C.
    const qsizetype turn = first - visited.begin();
    std::rotate(visited.begin(), visited.begin() + turn, visited.end());
    std::rotate(names.begin(), names.begin() + turn, names.end());
    // Reading order: a control lower down comes later; one on the same line, further right.
    for (qsizetype i = 1; i < visited.size(); ++i) {
        const QRect a = visited[i - 1];
        const QRect b = visited[i];
        // Two controls share a line when their vertical spans overlap, so different heights do not
        // matter. Spans of 100 to 120 and 110 to 130 overlap, and the left edges decide; 100 to
        // 120 and 125 to 140 do not, and the tops decide.
        const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
        const bool later = sameLine ? (b.left() >= a.left()) : (b.top() >= a.top());
        EXPECT_TRUE(later) << names[i - 1].toStdString() << " then " << names[i].toStdString();
    }
}

namespace {
// What the program tells screen readers while a test listens, as Qt hands it to its bridge.
QStringList *g_notifications = nullptr;
// Qt takes a plain function pointer here, which cannot capture anything, so the list is reached
// through the global. Events are not passed on: while this handler is installed, the one it
// replaced hears nothing.
void recordNotification(QAccessibleEvent *event)
{
    // May be null for an object that has no accessible interface.
    QAccessibleInterface *iface = event->accessibleInterface();
    if (g_notifications && event->type() == QAccessible::ObjectShow && iface && iface->role() == QAccessible::Notification)
        g_notifications->append(iface->text(QAccessible::Name));
}
} // namespace

TEST_F(Windows, ARuleThatGoesUnseenIsAnnounced)
{
    show(new SettingsView(f.store, f.detector, f.appDetector, f.previousDefault, f.autostart), "Settings", {700, 900});
    // A screen reader is there, and Qt's bridge tells it of changes.
    tree(QStringLiteral("Settings"));
    ASSERT_TRUE(waitUntil([] { return QAccessible::isActive(); }, 30000));
    QStringList notifications;
    // Points at a local, so it must be reset before the test returns. No ASSERT may stand between
    // here and the reset: its early return would leave the pointer dangling and the handler
    // installed.
    g_notifications = &notifications;
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(recordNotification);
    // As a hand edit of the settings file or another window removes rules.
    QList<Rule> rules = f.store.rules();
    // One rule gone in one update is announced by its name.
    rules.removeFirst();
    f.store.setRules(rules);
    // Two rules gone in a single setRules() must give one announcement with their number, not one
    // for each.
    rules.removeFirst();
    rules.removeFirst();
    f.store.setRules(rules);
    // Puts back the handler that was there before, so that later events reach it again.
    QAccessible::installUpdateHandler(bridge);
    g_notifications = nullptr;
    // The test does not wait before this check, so the announcements must be made while setRules()
    // runs.
    EXPECT_EQ(notifications, (QStringList{"Rule “Work sites” removed", "2 rules removed"}));
}
