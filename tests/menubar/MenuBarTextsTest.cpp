/*
 * Pins the exact wording of the panel's text lines by calling the text functions directly with
 * hand-made values, so no widget takes part. Several tests walk a small table of inputs and
 * expected lines in one loop. The view tests expect some of the same wording on screen, so a
 * changed text may have to be changed in both places.
 */
#include "menubar/MenuBarTexts.h"
#include "MenuBarFixture.h"
#include "ui/RuleTitle.h"

#include <gtest/gtest.h>

TEST(MenuBarTexts, RuleTitleIsTheNameThenThePatternThenAppRule)
{
    struct Case {
        const char *name;
        const char *pattern;
        const char *title;
    };
    const Case cases[] = {
        {"Work", "jira.example.com", "Work"},
        {"", "jira.example.com", "jira.example.com"},
        {"", "", "App Rule"},
        {" ", "x", " "}, // nothing is trimmed
        {"", " ", " "},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ruleTitle(makeRule(c.name, c.pattern, "firefox")), QString::fromUtf8(c.title))
            << c.name << "|" << c.pattern;
    }
}

TEST(MenuBarTexts, MoreLineCountsTheRulesBeyondTheEighth)
{
    // Eight rules have rows of their own, so 9 gives 9 - 8 = 1 and 1008 gives 1000, written
    // without a thousands separator. Up to 8 the line is empty.
    const std::pair<qsizetype, const char *> cases[] = {
        {0, ""}, {1, ""}, {8, ""}, {9, "+ 1 more in Settings"}, {11, "+ 3 more in Settings"},
        {1008, "+ 1000 more in Settings"},
    };
    for (const auto &[count, line] : cases)
        EXPECT_EQ(moreRulesLine(count), QString::fromUtf8(line)) << count;
}

TEST(MenuBarTexts, SourceLineJoinsTheRecordedIdentifiersInOrder)
{
    EXPECT_EQ(sourceLine({}), "Source: unknown");
    EXPECT_EQ(sourceLine({"org.gnome.Evolution"}), "Source: org.gnome.Evolution");
    // The recorded order stands; sorting would put a.first in front.
    EXPECT_EQ(sourceLine({"b.second", "a.first"}), "Source: b.second, a.first");
}

TEST(MenuBarTexts, UnwrappedLineNamesTheWrapperOnlyWhenOneGaveWay)
{
    const auto line = [](const QString &url, const QString &arrived) {
        return unwrappedLine({url, {}, "Decided", arrived});
    };
    EXPECT_EQ(line("https://github.com/a", "https://slack-redir.net/link?url=https%3A%2F%2Fgithub.com%2Fa"),
              "Unwrapped from slack-redir.net");
    // Both links share a host, so comparing hosts alone would miss this wrapper.
    EXPECT_EQ(line("https://www.google.com/maps", "https://www.google.com/url?q=https%3A%2F%2Fwww.google.com%2Fmaps"),
              "Unwrapped from www.google.com");
    // Here only a query parameter was dropped from the same page, which does not count as
    // unwrapping.
    EXPECT_EQ(line("https://example.com/a?id=1#top", "https://example.com/a?utm_source=x&id=1#top"), "");
    EXPECT_EQ(line("https://example.com/a", "https://example.com/a"), "");
    EXPECT_EQ(line("https://example.com/a", ""), "");
}

TEST(MenuBarTexts, BrowserLineIsAnArrowAndTheName)
{
    EXPECT_EQ(browserLine("Vivaldi"), "→ Vivaldi");
    // A name containing %1 has to come out as it is, so it must not be taken for a placeholder.
    EXPECT_EQ(browserLine("100%1 Browser"), "→ 100%1 Browser");
    EXPECT_EQ(browserLine(""), "→ ");
    EXPECT_EQ(browserLine("Firefox · Work", true), "→ Firefox · Work · Private");
}

TEST(MenuBarTexts, ActiveCountCountsEnabledRules)
{
    QList<Rule> rules = numberedRules(3);
    EXPECT_EQ(activeCount(rules), 3);
    rules[0].isEnabled = false;
    rules[2].isEnabled = false;
    EXPECT_EQ(activeCount(rules), 1);
    EXPECT_EQ(activeCount({}), 0);
}

TEST(MenuBarTexts, TheLastLinkLineSaysWhereItWentWhereFromAndWhen)
{
    InterceptDebugEvent opened{"https://github.com/a?b=c", {"org.mozilla.Thunderbird"}, "Matched rule -> x", {},
                               "org.mozilla.firefox", "x7k2.Work"};
    InterceptDebugEvent asked{"https://example.com/", {}, "No match, asking"};
    // This flag sets the event apart from nowhere, as neither of them records a browser.
    asked.asked = true;
    const InterceptDebugEvent nowhere{"https://example.com/", {}, "No match and no fallback"};
    const InterceptDebugEvent file{"file:///home/u/page.html", {}, "Fallback -> x", {}, "org.mozilla.firefox"};
    struct Case {
        const InterceptDebugEvent &event;
        const char *browser;
        const char *source;
        qint64 ago;
        const char *line;
    };
    // The age is in seconds and rounds down: 150 s gives 2 min, 3 * 3600 + 5 s gives 3 h. An empty
    // source name drops the "from" part, and a file link, having no host, is shown whole.
    const Case cases[] = {
        {opened, "Firefox · Work", "Thunderbird", 150, "github.com → Firefox · Work, from Thunderbird, 2 min ago"},
        {opened, "Firefox · Work", "", 59, "github.com → Firefox · Work, just now"},
        {asked, "", "", 3 * 3600 + 5, "example.com, asked which browser, 3 h ago"},
        {nowhere, "", "Element", 2 * 86400, "example.com, not opened, from Element, 2 days ago"},
        {file, "Firefox", "", 0, "file:///home/u/page.html → Firefox, just now"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lastLinkLine(c.event, QString::fromUtf8(c.browser), QString::fromUtf8(c.source), c.ago), c.line);
    // The arguments are the enabled rules and the total, so 0 of 0 and 0 of 3 read differently
    // although no rule applies in either.
    EXPECT_EQ(statusDotText(0, 0), "No rules yet: every link goes to the fallback browser");
    EXPECT_EQ(statusDotText(0, 3), "Every rule is switched off: every link goes to the fallback browser");
    EXPECT_EQ(statusDotText(2, 3), "2 of 3 rules on");
}
