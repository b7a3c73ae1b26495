/*
 * Types links into the settings window's test panel and checks the lines it shows. The expected
 * words come from a separate RulesEngine over the same store, so the panel is held to what routing
 * would really decide. Both tests call open() with their rules, then type(), which settles the
 * window before anything is read. The first test also checks which rule is selected, the second
 * that the answer follows the store without new typing.
 */
#include "SettingsFixture.h"

#include "routing/Explanation.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "settings/TestLinkPanel.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

class TestLinkTest : public SettingsViewTest {
protected:
    // Types the link as a user does, key by key, after clearing the field.
    void type(const QString &link, const QString &sourceID = {})
    {
        TestLinkPanel *panel = view->testLink();
        panel->linkField()->clear();
        // findData gives -1 for an id the picker does not hold, and that would quietly leave no
        // source selected, so the ids used must be in it.
        panel->sourcePicker()->setCurrentIndex(panel->sourcePicker()->findData(sourceID));
        QTest::keyClicks(panel->linkField(), link);
        settle();
    }
};

} // namespace

TEST_F(TestLinkTest, SaysWhatTheEngineDecidesForEachLinkAndSourceAndSelectsTheDecidingRule)
{
    const Rule mail = makeRule("Mail", "docs.example.com", Rule::MatchType::domain, "org.chromium.Chromium",
                               "org.mozilla.Thunderbird");
    Rule video = makeRule("Video", "*.youtube.com", Rule::MatchType::domain, "org.mozilla.firefox");
    video.privateWindow = true;
    const Rule jira = makeRule("Jira", "/[A-Z]{2,5}-\\d+$", Rule::MatchType::regex, "org.chromium.Chromium");
    open({mail, video, jira});
    store.setFallbackBrowserID(QStringLiteral("org.mozilla.firefox"));

    // The Mail rule holds only for links from Thunderbird, so the same link from nowhere or from
    // another app goes to the fallback. *.youtube.com takes the bare youtube.com too, but not
    // notyoutube.com. The slash in the regex pins the start of the key: ABC fits two to five
    // letters, ABCDEFG has seven.
    const struct {
        const char *link;
        const char *source;
        const Rule *decides; // none: the fallback
    } cases[] = {
        {"https://docs.example.com/a", "org.mozilla.Thunderbird", &mail},
        {"https://docs.example.com/a", "", nullptr},
        {"https://docs.example.com/a", "im.riot.Riot", nullptr},
        {"https://www.youtube.com/watch?v=1", "", &video},
        {"https://youtube.com/", "org.mozilla.Thunderbird", &video},
        {"https://notyoutube.com/", "", nullptr},
        {"https://jira.example/browse/ABC-12", "", &jira},
        {"https://jira.example/browse/ABCDEFG-12", "", nullptr},
    };
    InterceptDebugStore debug;
    NullLauncher launcher;
    // Reads the store that the window edits. Only decide() is called on it, so no browser is
    // started.
    RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.link) + " from " + c.source);
        // Cleared before each link, so a selection left from the last row cannot pass for a new
        // one, and a fallback has to leave it empty.
        state().setSelectedRuleID(std::nullopt);
        type(QString::fromUtf8(c.link), QString::fromUtf8(c.source));
        // No source is an empty list, not a list with one empty id.
        const QStringList sources = *c.source ? QStringList{QString::fromUtf8(c.source)} : QStringList();
        const RouteDecision expected = engine.decide(*Link::parse(QString::fromUtf8(c.link)), sources);
        const QStringList lines = view->testLink()->shownLines();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), expected.text());
        // The very words of --explain, for the same link and source.
        EXPECT_EQ(lines, explainRoute(engine, store, *Link::parse(QString::fromUtf8(c.link)), sources));
        // A deciding rule is selected in the list; the fallback is no rule, so nothing is.
        EXPECT_EQ(state().selectedRuleID(), c.decides ? std::optional<QUuid>(c.decides->id) : std::nullopt);
    }
    const QStringList videoLines = [&] {
        type(QStringLiteral("https://m.youtube.com/"));
        return view->testLink()->shownLines();
    }();
    EXPECT_TRUE(videoLines.contains("Private window: yes"));
    EXPECT_TRUE(videoLines.contains("Pattern: *.youtube.com (a subdomain of youtube.com)"));
}

TEST_F(TestLinkTest, FollowsEditsOfTheRulesAndRefusesWhatIsNoLink)
{
    const Rule docs = makeRule("Docs", "docs", Rule::MatchType::contains, "org.chromium.Chromium");
    open({docs});
    type(QStringLiteral("https://example.com/docs/x"));
    EXPECT_EQ(view->testLink()->shownLines().first(), "Matched rule -> org.chromium.Chromium");
    // A copy keeps its id, which lets update() find the rule it replaces. Nothing is typed after
    // this: the panel has to answer the same link afresh when the store changes. No fallback is
    // set, so none is left to decide.
    Rule off = docs;
    off.isEnabled = false;
    store.update(off);
    settle();
    EXPECT_EQ(view->testLink()->shownLines().first(), "No match and no fallback");

    // Without a scheme the text is no link, and the hint must be the only line, with no trace of
    // the decision before.
    type(QStringLiteral("example.com/docs"));
    EXPECT_EQ(view->testLink()->shownLines(),
              QStringList{"Not an absolute link: it needs a scheme, such as https://."});
    // An empty field is not an error; it shows no line at all.
    view->testLink()->linkField()->clear();
    settle();
    EXPECT_TRUE(view->testLink()->shownLines().isEmpty());
}
