/*
 * Checks the lines explainRoute prints for a link: first any rewriting of it, then the decision,
 * then details of the browser target and the reason. Each test sets rules and a fallback in the
 * store, and where needed tells the engine what is installed or running, then compares the text.
 * Most comparisons take just the leading lines or look for one line, so the order at the top is
 * fixed while later lines are left open. The last test swaps the plain store for one layered with
 * managed rules.
 */
#include "app/Explain.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "routing/RulesDocument.h"
#include "storage/LayeredRules.h"
#include "storage/ManagedRules.h"
#include "storage/RulesStore.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// The engine is built from the three members above it, and members are initialized in the order of
// declaration, so it has to stay last.
struct ExplainTest : ::testing::Test {
    RulesStore store;
    InterceptDebugStore debug;
    NullLauncher launcher;
    RulesEngine engine{store, debug, launcher, QStringLiteral("com.zorvet.Pathwick")};
};
} // namespace

TEST_F(ExplainTest, PrintsEachRewritingBeforeTheDecision)
{
    store.setFallbackBrowserID(QStringLiteral("org.example.Fallback"));
    store.setRemoveTrackingEnabled(true);
    const Link link = *Link::parse(QStringLiteral("https://l.facebook.com/l.php?u=https%3A%2F%2Fexample.com%2F%3F"
                                                  "utm_source%3Dfb%26id%3D1%26fbclid%3DIwAR&h=AT0"));
    const QStringList expected{
        QStringLiteral("Unwrapped from l.facebook.com (Facebook): https://example.com/?utm_source=fb&id=1&fbclid=IwAR"),
        QStringLiteral("Removed tracking parameters utm_source, fbclid: https://example.com/?id=1"),
        QStringLiteral("Fallback -> org.example.Fallback"),
    };
    EXPECT_EQ(explainRoute(engine, store, link, {}).mid(0, 3), expected);

    // With both rewritings off nothing is printed ahead of the decision, so it moves up to the
    // first line.
    store.setUnwrapLinksEnabled(false);
    store.setRemoveTrackingEnabled(false);
    EXPECT_EQ(explainRoute(engine, store, link, {}).first(), QStringLiteral("Fallback -> org.example.Fallback"));
}

TEST_F(ExplainTest, NamesTheChooserWhenNoRuleCatchesALinkAndAskingIsOn)
{
    store.setFallbackBrowserID(QStringLiteral("org.example.Fallback"));
    store.setFallbackAsk(true);
    // The whole list is compared here, so asking must give exactly these two lines, with no
    // profile or private window line since no browser is chosen yet.
    EXPECT_EQ(explainRoute(engine, store, *Link::parse(QStringLiteral("https://example.com/")), {}),
              (QStringList{"No match, asking", "No rule matched; Pathwick asks which browser opens it."}));
    EXPECT_TRUE(debug.lastEvent() == std::nullopt) << "a dry run records nothing";
}

TEST_F(ExplainTest, NamesTheProfileAndPrivateWindowRightAfterTheDecision)
{
    // The last two values are the browser profile and the private window flag, which come back as
    // the second and third lines below.
    Rule work{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("corp"), Rule::MatchType::contains,
              QStringLiteral("firefox"), true, std::nullopt, QStringLiteral("x7k2.Work"), true};
    store.setRules({work});
    store.setFallbackBrowserID(QStringLiteral("chromium"));

    const QStringList matched = explainRoute(engine, store, *Link::parse(QStringLiteral("https://corp.example/")), {});
    EXPECT_EQ(matched.mid(0, 3), (QStringList{"Matched rule -> firefox", "Profile: x7k2.Work", "Private window: yes"}));
    // The fallback is stored as a browser ID without profile or private flag, so the lines state
    // the defaults. They must not carry over the values of the rule that did not match.
    const QStringList fallback = explainRoute(engine, store, *Link::parse(QStringLiteral("https://other.example/")), {});
    EXPECT_EQ(fallback.mid(0, 3),
              (QStringList{"Fallback -> chromium", "Profile: the browser's default", "Private window: no"}));
    // With no browser at all, the profile and private window lines drop out and the reason follows
    // the decision directly.
    store.setFallbackBrowserID(QString());
    const QStringList none = explainRoute(engine, store, *Link::parse(QStringLiteral("https://other.example/")), {});
    EXPECT_EQ(none.mid(0, 2),
              (QStringList{"No match and no fallback",
                           "No rule matched and no fallback browser is set; nothing would open it."}));
}

TEST_F(ExplainTest, SaysWhenTheRulesBrowserIsNotInstalledAndWhoOpensTheLinkInstead)
{
    store.setRules({Rule{QUuid::createUuid(), QStringLiteral("Old"), QStringLiteral("corp"), Rule::MatchType::contains,
                         QStringLiteral("com.vivaldi.Vivaldi"), true, std::nullopt}});
    // Just chromium counts as installed, so the matched rule's browser is missing and the fallback
    // can stand in for it.
    engine.setInstalledCheck([](const QString &id) { return id == QStringLiteral("chromium"); });
    const Link link = *Link::parse(QStringLiteral("https://corp.example/"));
    store.setFallbackBrowserID(QStringLiteral("chromium"));
    const QStringList lines = explainRoute(engine, store, link, {});
    // The arrow points at the browser that really opens the link; the one the rule names moves
    // into the parentheses.
    EXPECT_EQ(lines.first(), "Matched rule -> chromium (com.vivaldi.Vivaldi is not installed)");
    EXPECT_TRUE(lines.contains("Its browser com.vivaldi.Vivaldi is not installed; the fallback browser chromium opens it."));
    // Taking the fallback away leaves the same matched rule with nobody to stand in, which needs a
    // different sentence.
    store.setFallbackBrowserID(QString());
    EXPECT_TRUE(explainRoute(engine, store, link, {}).contains(
        "Its browser com.vivaldi.Vivaldi is not installed, and no fallback browser can stand in; nothing would open it."));
}

TEST_F(ExplainTest, SaysWhichFormOfADomainPatternTheHostMet)
{
    // A plain pattern covers the one host, while "*." covers the site and its subdomains. The
    // third link's host ends in a dot, which must not stop the match, and the fourth is the
    // punycode form of the pattern's "bücher.de". The literals are split after \xbc because a hex
    // escape would otherwise swallow the "c" of "cher" as another digit.
    const struct {
        const char *pattern;
        const char *link;
        const char *line;
    } cases[] = {
        {"youtube.com", "https://youtube.com/", "Pattern: youtube.com (this host only)"},
        {"*.youtube.com", "https://youtube.com/", "Pattern: *.youtube.com (the site itself; its subdomains match too)"},
        {"*.youtube.com", "https://www.youtube.com./x", "Pattern: *.youtube.com (a subdomain of youtube.com)"},
        {"*.b\xc3\xbc" "cher.de", "https://shop.xn--bcher-kva.de/", "Pattern: *.b\xc3\xbc" "cher.de (a subdomain of b\xc3\xbc" "cher.de)"},
    };
    for (const auto &c : cases) {
        // "nomatch" goes first in the comma-separated pattern, so the printed line must name the
        // element that matched and not the whole text or the first entry.
        store.setRules({Rule{QUuid::createUuid(), QStringLiteral("Video"), QStringLiteral("nomatch, ") + QString::fromUtf8(c.pattern),
                             Rule::MatchType::domain, QStringLiteral("firefox"), true, std::nullopt}});
        const QStringList lines = explainRoute(engine, store, *Link::parse(QString::fromUtf8(c.link)), {});
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.line))) << lines.join(u'\n').toStdString();
    }
}

TEST_F(ExplainTest, SaysWhenTheFallbackBrowserIsNotInstalled)
{
    engine.setInstalledCheck([](const QString &id) { return id == QStringLiteral("chromium"); });
    store.setFallbackBrowserID(QStringLiteral("org.example.Gone"));
    const Link link = *Link::parse(QStringLiteral("https://other.example/"));
    const QStringList lines = explainRoute(engine, store, link, {});
    EXPECT_EQ(lines.first(), "Fallback -> org.example.Gone (not installed)");
    EXPECT_TRUE(lines.contains("No rule matched, and the fallback browser org.example.Gone is not installed; nothing would open it."))
        << lines.join(u'\n').toStdString();
    store.setFallbackBrowserID(QStringLiteral("chromium"));
    EXPECT_TRUE(explainRoute(engine, store, link, {}).contains("No rule matched; the fallback browser opens it."));
}

TEST_F(ExplainTest, SaysWhichTargetsARuleAsksAmongOrWhichOneRunningOpens)
{
    Rule meetings{QUuid::createUuid(), QStringLiteral("Meetings"), QStringLiteral("meet"), Rule::MatchType::contains,
                  QStringLiteral("firefox"), true, std::nullopt, QStringLiteral("x7k2.Work")};
    // The rule's own target, firefox with x7k2.Work, appears again here as the second entry. The
    // expected lines show it once and first, ahead of chromium, so the rule's target leads the
    // list and its duplicate is dropped.
    meetings.askAmong = QList<RuleTarget>{{QStringLiteral("chromium"), {}, true}, {QStringLiteral("firefox"), QStringLiteral("x7k2.Work")}};
    store.setRules({meetings});
    // Supplies display names for the explaining sentences. The decision line keeps the raw IDs,
    // which is why "firefox · x7k2.Work" and "Firefox · Work" both appear below.
    const TargetNamer names = [](const QString &bundleID, const QString &profile) {
        const QString browser = bundleID == "firefox" ? QStringLiteral("Firefox") : QStringLiteral("Chromium");
        return profile.isEmpty() ? browser : browser + QStringLiteral(" · Work");
    };
    const Link link = *Link::parse(QStringLiteral("https://meet.example/"));
    const QStringList asking = explainRoute(engine, store, link, {}, names);
    EXPECT_EQ(asking.mid(0, 3),
              (QStringList{"Matched rule -> asking among firefox · x7k2.Work, chromium",
                           "Asks among Firefox · Work, Chromium · Private; where nobody can be asked, Firefox · Work opens it.",
                           "Rule 1 of 1: \"Meetings\" (Contains)"}));

    // The same rule now prefers a running target. Chromium is the one running, so it opens without
    // asking and brings its own settings from askAmong: no profile, but a private window.
    meetings.preferRunning = true;
    store.setRules({meetings});
    engine.setRunningApplications([] { return QSet<QString>{QStringLiteral("chromium")}; });
    const QStringList running = explainRoute(engine, store, link, {}, names);
    EXPECT_EQ(running.mid(0, 3),
              (QStringList{"Matched rule -> chromium (the one running of those it asks among)",
                           "Profile: the browser's default", "Private window: yes"}));
    EXPECT_TRUE(running.contains("Of the targets it asks among Firefox · Work, Chromium · Private, only Chromium is "
                                 "running, so it opens without asking."))
        << running.join('\n').toStdString();
}

TEST_F(ExplainTest, SaysWhenAManagedRuleDecided)
{
    QTemporaryDir folder;
    RulesDocument document;
    document.rules = {Rule{QUuid::createUuid(), QStringLiteral("Central"), QStringLiteral("corp"),
                           Rule::MatchType::contains, QStringLiteral("chromium"), true, std::nullopt}};
    // QFile does not create folders, so the one that holds the managed document has to exist
    // before the file is opened.
    QDir().mkpath(folder.filePath(QStringLiteral("zorvet")));
    QFile file(folder.filePath(ManagedRules::relativePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*writeRulesDocument(document));
    // Closing flushes QFile's buffer, so the whole document is on disk before ManagedRules is made
    // from the folder.
    file.close();
    store.setRules({Rule{QUuid::createUuid(), QStringLiteral("Mine"), QStringLiteral("example"),
                         Rule::MatchType::contains, QStringLiteral("firefox"), true, std::nullopt}});
    const ManagedRules managed({folder.path()});
    const LayeredRules layered(store, managed);
    // The fixture's engine reads the plain store, so a second one is needed that decides over both
    // layers.
    RulesEngine layeredEngine{layered, debug, launcher, QStringLiteral("com.zorvet.Pathwick")};

    const QStringList central = explainRoute(layeredEngine, layered, *Link::parse(QStringLiteral("https://corp.example/")), {});
    EXPECT_EQ(central.mid(0, 3), (QStringList{"Matched rule -> chromium", "Managed rule", "Profile: the browser's default"}));
    // The count covers both layers, one managed rule and one of the user's, with the managed rule
    // numbered first.
    EXPECT_TRUE(central.contains("Rule 1 of 2: \"Central\" (Contains)"));
    // "corp" does not occur in this link, so the user's rule decides and the "Managed rule" line
    // must be absent.
    const QStringList own = explainRoute(layeredEngine, layered, *Link::parse(QStringLiteral("https://example.com/")), {});
    EXPECT_EQ(own.mid(0, 2), (QStringList{"Matched rule -> firefox", "Profile: the browser's default"}));
}
