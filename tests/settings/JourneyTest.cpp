// A whole errand done with keys alone, typed through the X server: a rule added with every field,
// moved, switched off, deleted and brought back, a fallback chosen, and a link opened from the
// chooser.
#include "SettingsFixture.h"

#include "menubar/ChooserQueue.h"
#include "menubar/ChooserWindow.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Link.h"
#include "routing/RulesEngine.h"
#include "support/QuietDisplayServer.h"
#include "support/RecordingLauncher.h"
#include "support/Wait.h"

#include "settings/SegmentedControl.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QToolButton>

namespace {

class Journey : public SettingsViewTest {
protected:
    Rule a = makeRule("A"), b = makeRule("B");

    void SetUp() override
    {
        SettingsViewTest::SetUp();
        BrowserInfo firefox{"org.mozilla.firefox", "Firefox", {}};
        firefox.hasPrivateWindow = true;
        browsers.setBrowsers({{"org.chromium.Chromium", "Chromium", {}}, firefox});
        open({a, b});
        window->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));
    }

    static void keys(const QString &names)
    {
        ASSERT_EQ(QProcess::execute("xdotool", QStringList{"key", "--delay", "30"} + names.split(u' ')), 0)
            << "xdotool is needed (scripts/install-deps.sh installs it)";
        settle();
    }
    static void text(const QString &typed)
    {
        ASSERT_EQ(QProcess::execute("xdotool", {"type", "--delay", "20", typed}), 0);
        settle();
    }
    // Tab until `reached` holds, as a user tabs until the ring is where they want it.
    void tabUntil(const std::function<bool(QWidget *)> &reached)
    {
        for (int i = 0; i < 40 && !reached(QApplication::focusWidget()); ++i) {
            QWidget *before = QApplication::focusWidget();
            keys("Tab");
            waitUntil([&] { return QApplication::focusWidget() != before; }, 1000);
        }
        ASSERT_TRUE(reached(QApplication::focusWidget())) << "Tab never reached it";
    }
};

} // namespace

TEST_F(Journey, KeysAloneAddMoveSwitchOffDeleteAndUndoARuleChooseAFallbackAndOpenALink)
{
    // Add: Tab to +, Space, then every field of the editor in its Tab order.
    tabUntil([](QWidget *w) { return w && w->accessibleName() == QLatin1String("Add rule"); });
    keys("space");
    ASSERT_TRUE(waitUntil([&] { return view->sheet() != nullptr; }));
    // Focus goes to the dialog as a window manager would give it.
    view->sheet()->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return view->sheet()->isActiveWindow(); }));
    RuleEditorView *editor = view->sheetEditor();
    // The editor opens in the pattern; the name is further up.
    ASSERT_TRUE(waitUntil([&] { return editor->patternEditor()->hasFocus(); }));
    text("https://docs.example.com");
    for (int i = 0; i < 6 && !editor->nameField()->hasFocus(); ++i) {
        keys("shift+Tab");
        waitUntil([&] { return editor->nameField()->hasFocus(); }, 500);
    }
    ASSERT_TRUE(editor->nameField()->hasFocus());
    text("Docs");
    keys("Tab Down Down"); // From app: past "Any app" and Element to Thunderbird
    keys("Tab Right Right"); // Match: Starts With
    keys("Tab Tab Down Down"); // past the pattern to Open in: past "Choose browser…" and Chromium to Firefox
    keys("Tab space"); // Private window
    keys("ctrl+Return");
    ASSERT_TRUE(waitUntil([&] { return store.rules().size() == 3; })) << order().toStdString();
    const Rule added = store.rules().last();
    EXPECT_EQ(added.name, QStringLiteral("Docs"));
    EXPECT_EQ(added.sourceAppBundleID, std::optional<QString>(QStringLiteral("org.mozilla.Thunderbird")));
    EXPECT_EQ(added.matchType, Rule::MatchType::prefix);
    EXPECT_EQ(added.pattern, QStringLiteral("https://docs.example.com"));
    EXPECT_EQ(added.browserBundleID, QStringLiteral("org.mozilla.firefox"));
    EXPECT_TRUE(added.privateWindow);
    ASSERT_TRUE(waitUntil([&] { return view->sheet() == nullptr; }));
    // There is no window manager to give the window back its focus.
    window->activateWindow();
    ASSERT_TRUE(waitUntil([&] { return window->isActiveWindow(); }));

    // Move it up, switch it off, delete it.
    RulesListView *list = view->rulesList();
    tabUntil([list](QWidget *w) { return w == list; });
    for (int i = 0; i < 5 && state().selectedRuleID() != added.id; ++i) {
        const std::optional<QUuid> selected = state().selectedRuleID();
        keys("Down");
        waitUntil([&] { return state().selectedRuleID() != selected; }, 1000);
    }
    ASSERT_EQ(state().selectedRuleID(), added.id);
    keys("alt+Up");
    ASSERT_TRUE(waitUntil([&] { return order() == "ADocsB"; })) << order().toStdString();
    keys("space");
    ASSERT_TRUE(waitUntil([&] { return !store.rules().at(1).isEnabled; }));
    keys("Delete");
    ASSERT_TRUE(waitUntil([&] { return order() == "AB"; })) << order().toStdString();
    keys("ctrl+z");
    ASSERT_TRUE(waitUntil([&] { return order() == "ADocsB"; })) << order().toStdString();
    EXPECT_FALSE(store.rules().at(1).isEnabled) << "back as it was when it went";

    // Choose a fallback on the preferences page.
    tabUntil([this](QWidget *w) { return w == static_cast<QWidget *>(view->pageSwitch()); });
    keys(view->pageSwitch()->currentIndex() == 0 ? "Right" : "Left Right");
    const QString before = store.fallbackBrowserID();
    tabUntil([](QWidget *w) { return qobject_cast<QComboBox *>(w) != nullptr; });
    keys("Down");
    ASSERT_TRUE(waitUntil([&] { return store.fallbackBrowserID() != before && !store.fallbackBrowserID().isEmpty(); }))
        << before.toStdString();

    // A link no rule catches comes to the chooser; its second browser opens it with key 2.
    InterceptDebugStore debugStore;
    RecordingLauncher launcher;
    RulesEngine engine(store, debugStore, launcher, QStringLiteral("com.zorvet.Pathwick"));
    QuietDisplayServer display;
    ChooserQueue queue(store, engine, debugStore, display);
    engine.setChooser(&queue);
    store.setFallbackAsk(true);
    ChooserWindow chooser(queue, browsers, apps, workspace, display);
    engine.route(*Link::parse(QStringLiteral("https://news.example.org/")), {}, {});
    ASSERT_TRUE(waitUntil([&] { return chooser.isVisible(); }));
    chooser.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return chooser.isActiveWindow(); }));
    keys("2");
    ASSERT_TRUE(waitUntil([&] { return launcher.launches.size() == 1; }));
    EXPECT_EQ(launcher.launches.first().bundleID, QStringLiteral("org.mozilla.firefox"));
    EXPECT_EQ(launcher.launches.first().link, QStringLiteral("https://news.example.org/"));
}
