/*
 * Checks the analysis that finds rules which can never decide a link because earlier ones catch
 * everything they would. A table of small rule lists compares the findings in a short text form,
 * and a second test compares the sentences shown for them. The last test draws random lists, runs
 * the same analysis, and then lets the real engine decide several hundred links with each list. A
 * rule that was flagged must not turn up among those that decided. That comparison goes one way:
 * an unreachable rule that the check misses is not reported.
 */
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RuleCheck.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "support/QtPrinters.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

using Kind = Rule::MatchType;
using Finding = RuleFinding::Kind;

// The table tells three sorts of source apart: none given, an empty text, and an application's id.
// An empty one catches the links of any application, so it can shadow a rule bound to a single
// one.
Rule rule(Kind kind, const QString &pattern, std::optional<QString> source = std::nullopt, bool enabled = true,
          const QString &browser = QStringLiteral("b"))
{
    // The values follow the order of Rule's members, so a member added or moved there has to be
    // followed here. Each rule gets a fresh id, which means duplicates have to be found by
    // content.
    return Rule{QUuid::createUuid(), QString(), pattern, kind, browser, enabled, std::move(source)};
}

// "2 never 0,1": rule 2 is never reached, for rules 0 and 1.
std::string describe(const QList<RuleFinding> &findings)
{
    std::string out;
    for (const RuleFinding &finding : findings) {
        // Indexed by the value of the enumerator, so the texts must stay in the order of
        // RuleFinding::Kind, and a new kind needs a name here.
        static const char *const names[] = {"never", "may-never", "duplicate", "invalid"};
        out += std::to_string(finding.ruleIndex) + ' ' + names[int(finding.kind)];
        for (qsizetype i = 0; i < finding.byRules.size(); ++i)
            out += (i ? "," : " ") + std::to_string(finding.byRules[i]);
        // Also written after the last finding, so every expected text that is not empty ends in a
        // semicolon and a space.
        out += "; ";
    }
    return out;
}

} // namespace

// Rules are numbered from 0 here. An empty expected text means no finding, and about half the rows
// are such near misses, as a reachable rule called unreachable would mislead the user.
TEST(RuleCheck, FindsRulesThatEarlierRulesAlwaysDecideFirst)
{
    const std::optional<QString> mail = QStringLiteral("org.example.Mail");
    // A rule's pattern is a list split at commas, and each part has to be caught, though not by
    // the same rule: in "x/docs/y, my-wiki" the first part falls to "docs" and the second to
    // "wiki", hence "2 never 0,1". Equal patterns for the same browser are a duplicate whatever
    // their order or spacing; for another browser the later rule is merely never reached. The
    // literal with the bytes of ü is cut in two because the hex escape would otherwise swallow the
    // c that follows it.
    const struct {
        const char *what;
        QList<Rule> rules;
        const char *expected;
    } cases[] = {
        {"a Contains text inside a later one", {rule(Kind::contains, "github"), rule(Kind::contains, "GitHub.com/org")}, "1 never 0; "},
        {"a longer Contains text first", {rule(Kind::contains, "github.com/org"), rule(Kind::contains, "github")}, ""},
        {"each pattern caught by another rule",
         {rule(Kind::contains, "docs"), rule(Kind::contains, "wiki"), rule(Kind::contains, "x/docs/y, my-wiki")},
         "2 never 0,1; "},
        {"one pattern left free", {rule(Kind::contains, "docs"), rule(Kind::contains, "docs/a, chat")}, ""},
        {"every link holds the colon of its scheme", {rule(Kind::contains, ":"), rule(Kind::domain, "a.example")}, "1 never 0; "},
        {"an empty pattern catches everything", {rule(Kind::contains, ""), rule(Kind::regex, "x{2,3}")}, "1 may-never 0; "},
        {"separators alone are an empty pattern", {rule(Kind::domain, " , \n"), rule(Kind::prefix, "https://")}, "1 never 0; "},
        {"a shorter prefix first", {rule(Kind::prefix, "HTTPS://Login."), rule(Kind::prefix, "https://login.example.com/")}, "1 never 0; "},
        {"a longer prefix first", {rule(Kind::prefix, "https://login.example.com/"), rule(Kind::prefix, "https://login.")}, ""},
        {"a Contains text inside a later prefix", {rule(Kind::contains, "LOGIN"), rule(Kind::prefix, "https://login.")}, "1 never 0; "},
        {"a prefix does not catch a Contains rule", {rule(Kind::prefix, "https://"), rule(Kind::contains, "https://")}, ""},
        {"a site catches its hosts", {rule(Kind::domain, "*.example.com"), rule(Kind::domain, "www.example.com, example.com, *.a.example.com")}, "1 never 0; "},
        {"a host does not catch its site", {rule(Kind::domain, "example.com"), rule(Kind::domain, "*.example.com")}, ""},
        {"nor a longer name that only ends the same", {rule(Kind::domain, "*.youtube.com"), rule(Kind::domain, "notyoutube.com")}, ""},
        {"either form of a name", {rule(Kind::domain, "*.b\xc3\xbc" "cher.de"), rule(Kind::domain, "shop.xn--bcher-kva.de")}, "1 never 0; "},
        {"the same host", {rule(Kind::domain, "Example.COM"), rule(Kind::domain, "example.com")}, "1 never 0; "},
        {"a host does not catch a Contains rule", {rule(Kind::domain, "example.com"), rule(Kind::contains, "example.com")}, ""},
        {"an earlier rule for one application only", {rule(Kind::contains, "docs", mail), rule(Kind::contains, "docs")}, ""},
        {"the same application", {rule(Kind::contains, "docs", mail), rule(Kind::contains, "docs/x", mail)}, "1 never 0; "},
        {"any source catches one", {rule(Kind::contains, "docs", QString()), rule(Kind::contains, "docs/x", mail)}, "1 never 0; "},
        {"a switched-off rule catches nothing", {rule(Kind::contains, "docs", std::nullopt, false), rule(Kind::contains, "docs")}, ""},
        {"a switched-off rule is not checked", {rule(Kind::contains, "docs"), rule(Kind::contains, "docs", std::nullopt, false)}, ""},
        {"exact duplicates", {rule(Kind::domain, "a.example, b.example"), rule(Kind::domain, "b.example,a.example")}, "1 duplicate 0; "},
        {"the same patterns to another browser",
         {rule(Kind::domain, "a.example"), rule(Kind::domain, "a.example", std::nullopt, true, "other")}, "1 never 0; "},
        {"every expression invalid", {rule(Kind::regex, "(, [")}, "0 invalid; "},
        {"an invalid expression beside a good one", {rule(Kind::regex, "(, docs")}, ""},
        {"the same expression", {rule(Kind::regex, "^https://(www\\.)?a\\.example/"), rule(Kind::regex, "^https://(www\\.)?a\\.example/")}, "1 duplicate 0; "},
        {"the same expression, another browser",
         {rule(Kind::regex, "docs"), rule(Kind::regex, "docs, (", std::nullopt, true, "other")}, "1 may-never 0; "},
        // An expression is never said to be caught merely because it looks like it is.
        {"a narrower expression", {rule(Kind::regex, "docs"), rule(Kind::regex, "docs/x")}, ""},
        {"a Contains text and an expression", {rule(Kind::contains, "docs"), rule(Kind::regex, "docs")}, ""},
        {"an expression that catches everything", {rule(Kind::regex, ".*"), rule(Kind::contains, "x")}, "1 never 0; "},
    };
    for (const auto &c : cases)
        EXPECT_EQ(describe(checkRules(c.rules)), c.expected) << c.what;
}

// The sentences count rules from 1 while the findings hold indexes from 0, and a rule's name is
// added only where it has one.
TEST(RuleCheck, SaysWhyInWordsThatNameTheRules)
{
    QList<Rule> rules{rule(Kind::contains, "docs"), rule(Kind::contains, "wiki"), rule(Kind::contains, "docs/x, my-wiki"),
                      rule(Kind::regex, "(")};
    // Only the first rule is named, so that one sentence shows both ways of referring to a rule.
    rules[0].name = QStringLiteral("Docs");
    // A copy of the rule at index 1 lands at index 4, which gives "rule 5: duplicate of rule 2".
    rules.append(rules[1]);
    const QList<RuleFinding> findings = checkRules(rules);
    QStringList reasons;
    for (const RuleFinding &finding : findings)
        reasons << ruleLabel(rules, finding.ruleIndex) + QStringLiteral(": ") + finding.reason(rules);
    EXPECT_EQ(reasons.join(u'\n').toStdString(), QStringList({
                           "rule 3: never reached: rule 1 \"Docs\" and rule 2 catch every link it would",
                           "rule 4: never matches: none of its regular expressions compiles",
                           "rule 5: duplicate of rule 2",
                       }).join(u'\n').toStdString());
}

// Random rule lists against every link made of a set of pieces, each decided by the engine: a
// rule the check says can never decide never decides any of them.
TEST(RuleCheck, NoRuleItCallsUnreachableDecidesAnyLink)
{
    const QStringList contains{"a.example", "docs", "DOCS", "example", ":", "/", "https", "b\u00fccher", "s://a", "a",
                               ".example/", "xn--bcher", "8080"};
    // Holds plain hosts, whole sites, both spellings of the name with ü, and nota.example, which
    // ends like a.example without belonging to it.
    const QStringList domains{"a.example", "*.a.example", "www.a.example", "*.example", "b\u00fccher.example",
                              "*.xn--bcher-kva.example", "nota.example", "*.", "A.Example", "example"};
    const QStringList prefixes{"https://", "http", "https://a.example", "HTTPS://www.", "http://a.example:8080/", "ftp",
                               "https://b\u00fccher"};
    // Two of these do not compile, and x{2,3} contains the comma that also separates patterns.
    const QStringList expressions{".*", "docs", "^https", "a\\.example", "(", "[", "x{2,3}", "^http://"};
    const QStringList sources{QString(), "app.A", "app.B"};

    // The odd one, "https:", is joined to the host without slashes. Combinations that do not parse
    // are left out of the list.
    const QStringList schemes{"https://", "http://", "HTTPS://", "https:", "ftp://"};
    const QStringList hosts{"a.example", "www.a.example", "b.a.example", "nota.example", "A.EXAMPLE", "a.example.",
                            "b\u00fccher.example", "xn--bcher-kva.example", "shop.b\u00fccher.example", "example"};
    const QStringList ports{"", ":8080"};
    const QStringList paths{"/", "/docs/", "/Docs/x", "/a.example/", "/?q=a,b", ""};
    QList<Link> links;
    for (const QString &scheme : schemes)
        for (const QString &host : hosts)
            for (const QString &port : ports)
                for (const QString &path : paths)
                    if (const std::optional<Link> link = Link::parse(scheme + host + port + path))
                        links << *link;
    // These are dereferenced without a check, so each must be a link that parses. They add
    // addresses without a web host and one with a user name.
    for (const char *other : {"mailto:a@a.example", "file:///a.example/docs/", "https://user@a.example/"})
        links << *Link::parse(QString::fromLatin1(other));
    // The loops make 5 * 10 * 2 * 6 = 600 combinations. If parsing became stricter and dropped
    // many of them, the test would go on passing while proving little, so more than 500 are
    // required.
    ASSERT_GT(links.size(), 500);
    // A rule may be bound to an application, so every link is decided with no source, with each
    // one alone, and with both together.
    const QList<QStringList> sourceSets{{}, {"app.A"}, {"app.B"}, {"app.A", "app.B"}};

    RulesStore store;
    InterceptDebugStore debug;
    NullLauncher launcher;
    // The engine is handed the store once, and new rules reach it through setRules. Store, debug
    // store and launcher are declared before it and so outlive it.
    RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
    // The seed is fixed, so a list that fails comes up again under the same number on the next
    // run.
    QRandomGenerator random(29);
    // bounded leaves out its upper limit, so the index stays inside the list.
    const auto pick = [&](const QStringList &from) { return from.at(random.bounded(int(from.size()))); };
    int flagged = 0;
    for (int list = 0; list < 400; ++list) {
        QList<Rule> rules;
        // Two to six rules, as a single one has nothing before it that could catch its links.
        const int count = 2 + random.bounded(5);
        for (int i = 0; i < count; ++i) {
            // Draws an index from 0 to 3, one for each of the four vocabularies chosen from below.
            const Kind kind = Rule::allMatchTypes[random.bounded(4)];
            const QStringList &vocabulary = kind == Kind::contains ? contains
                                          : kind == Kind::domain   ? domains
                                          : kind == Kind::prefix   ? prefixes
                                                                   : expressions;
            QStringList patterns;
            // Zero to two patterns. With none the rule's pattern is empty and catches everything,
            // which makes many of the later rules unreachable.
            for (int p = random.bounded(3); p > 0; --p)
                patterns << pick(vocabulary);
            const QString source = pick(sources);
            // An empty source is passed half the time as no value and half the time as an empty
            // text. About one rule in ten is switched off, so the check must also cope with rules
            // that neither catch nor get caught.
            rules << rule(kind, patterns.join(QStringLiteral(", ")),
                          source.isEmpty() && random.bounded(2) ? std::nullopt : std::optional<QString>(source),
                          random.bounded(10) > 0, random.bounded(2) ? QStringLiteral("b") : QStringLiteral("c"));
        }
        const QList<RuleFinding> findings = checkRules(rules);
        flagged += int(findings.size());
        // Has to come before the decisions below, or the engine would judge the list of the round
        // before.
        store.setRules(rules);
        // Gathers each rule that decided at least one link under at least one set of sources. One
        // such case is enough to disprove a finding.
        QSet<qsizetype> deciding;
        for (const QStringList &sourceSet : sourceSets)
            for (const Link &link : links) {
                const RouteDecision decision = engine.decide(link, sourceSet);
                // The index is read only when a rule matched; the other outcomes name no deciding
                // rule.
                if (decision.outcome == RouteDecision::Outcome::matchedRule)
                    deciding.insert(decision.ruleIndex);
            }
        // Findings of every kind are held to this, also the cautious "may-never", the duplicates
        // and the rules whose expressions do not compile.
        for (const RuleFinding &finding : findings)
            EXPECT_FALSE(deciding.contains(finding.ruleIndex))
                << "list " << list << ": " << describe(findings) << " yet rule " << finding.ruleIndex << " decided";
    }
    // The lists hold enough rules that can never decide for the comparison to mean something.
    EXPECT_GT(flagged, 150);
}
