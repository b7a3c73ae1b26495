/*
 * Checks how a link is parsed, matched against the rules, and handed to a browser or to a chooser.
 * EngineTest wires a store, a debug record, a launcher that only records, and the engine; a test
 * fills the store, routes a link, then reads the last launch and the last recorded decision. The
 * store is shared with the engine, so a change made between two links shows in the next decision.
 * Launches, spies and chooser requests pile up over a test, so loops compare counts taken before
 * and after, or clear them. One randomised test compares the engine's indexed lookup with a plain
 * walk over the rules.
 */
#include "routing/DomainPattern.h"
#include "routing/IcuText.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "routing/TextCase.h"
#include "storage/RulesStore.h"
#include "support/LogCapture.h"
#include "support/RecordingLauncher.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <random>

namespace {

// Given to the engine as its own identifier. A target equal to it is never launched, which
// NeverLaunchesItself and ALinkWhoseBrowserAndFallbackAreMissingIsLost rely on.
const QString kOwn = QStringLiteral("com.zorvet.Pathwick");

// Fills Rule by position, so reordering the members of Rule would put values in the wrong places
// here. Each call makes a fresh id, so two rules with the same pattern remain different rules to
// the store. No source means the rule applies to links from any application.
Rule rule(Rule::MatchType type, const QString &pattern, const QString &browser,
          std::optional<QString> source = std::nullopt, bool enabled = true)
{
    return Rule{QUuid::createUuid(), QString(), pattern, type, browser, enabled, std::move(source)};
}

// Uses EXPECT rather than ASSERT because a gtest ASSERT returns without a value and this helper
// has to return a Link. After a refused parse the raw text stands in, so the calling test reports
// the failure and still runs on.
Link link(const QString &text)
{
    const std::optional<Link> parsed = Link::parse(text);
    EXPECT_TRUE(parsed) << text.toStdString();
    return parsed.value_or(Link{text, QUrl(text)});
}

class EngineTest : public ::testing::Test {
protected:
    // The order of these members matters: they are built from top to bottom and destroyed from
    // bottom to top. The launcher takes the address of debug and the engine takes the other three,
    // so the engine has to come last.
    RulesStore store;
    InterceptDebugStore debug;
    RecordingLauncher launcher{&debug};
    RulesEngine engine{store, debug, launcher, kOwn};

    // Returns the browser this one link was opened in, or an empty string when it was opened in
    // none. Comparing the launch count with the one before keeps an older launch from being taken
    // for this link's.
    QString routeTo(const QString &text, const QStringList &sources = {})
    {
        const qsizetype before = launcher.launches.size();
        engine.route(link(text), sources);
        return launcher.launches.size() > before ? launcher.launches.last().bundleID : QString();
    }

    // One row for expectMatches, in UTF-8: the pattern, the link, and whether the rule holding
    // that pattern should take the link.
    struct MatchCase {
        const char *pattern;
        const char *link;
        bool matches;
    };
    // Each pattern alone in a rule of `kind`: the link goes to the rule's browser or the fallback.
    void expectMatches(Rule::MatchType kind, std::initializer_list<MatchCase> cases)
    {
        // With a fallback set, a link that misses is launched too. A miss therefore shows as
        // "fallback", and an empty answer would mean that nothing was opened at all.
        store.setFallbackBrowserID(QStringLiteral("fallback"));
        for (const MatchCase &c : cases) {
            // Replaces the whole list, so no pattern of an earlier row can catch this row's link.
            store.setRules({rule(kind, QString::fromUtf8(c.pattern), QStringLiteral("hit"))});
            EXPECT_EQ(routeTo(QString::fromUtf8(c.link)), c.matches ? "hit" : "fallback")
                << c.pattern << " vs " << c.link;
        }
    }
};

using Kind = Rule::MatchType;

} // namespace

// Parsing encodes what a link may not hold raw and leaves existing escapes alone. In "%7e%41%zz"
// the first two are valid escapes and stay, though they stand for plain characters, while "%zz"
// has no hex digits after the sign, so that sign alone becomes "%25". Spaces and line breaks
// around the link, and a line break inside it, are dropped, but a space inside the host refuses
// the link.
TEST(Link, TakesWhatBrowsersTakeEncodedAndKeepsEveryEscape)
{
    // DNS allows 63 characters in a label, so 64 is one too many for a real name. The link must be
    // taken all the same, and the space in its path still encoded.
    const QString longLabel(64, u'a');
    const struct {
        QString arrived;
        QString text; // empty: refused
    } cases[] = {
        {"https://Example.COM/a%20b?q='x'#Top", "https://Example.COM/a%20b?q='x'#Top"},
        {"http://[::1]:8080/x", "http://[::1]:8080/x"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:///tmp/a", "file:///tmp/a"},
        {"http://host.example/a b", "http://host.example/a%20b"},
        {"http://host.example/\"q\"`|<>{}^", "http://host.example/%22q%22%60%7C%3C%3E%7B%7D%5E"},
        {"https://shop.example/?discount=50%", "https://shop.example/?discount=50%25"},
        {"https://host.example/%7e%41%zz", "https://host.example/%7e%41%25zz"},
        {" \thttps://host.example/lead", "https://host.example/lead"},
        {"https://host.example/trail\r\n", "https://host.example/trail"},
        {"https://host.exa\nmple/split", "https://host.example/split"},
        {"http://host%2Eexample/", "http://host.example/"},
        {"https://" + longLabel + ".example.com/x y", "https://" + longLabel + ".example.com/x%20y"},
        {"https://caf\u00e9.fr/\u00e9t\u00e9", "https://caf\u00e9.fr/\u00e9t\u00e9"},
        {"", ""},
        {"example.com", ""},
        {"--help", ""},
        {"/tmp/file", ""},
        {"https://exa mple.com/", ""},
        {"http://[::1/", ""},
        {"https://ex%ZZample.com/", ""},
        {"https://a%2Fb.example/", ""}, // an escape for what no host holds
        {"https:/%2Fa%3Fq.example/x", ""},
    };
    for (const auto &c : cases) {
        // A refused link is compared as a null QString, which Qt holds equal to the empty text in
        // the table.
        const std::optional<Link> parsed = Link::parse(c.arrived);
        EXPECT_EQ(parsed ? parsed->text : QString(), c.text) << c.arrived.toStdString();
    }
    // The escape is resolved in the parsed URL as well as in the text, so matching by host sees
    // the dot.
    EXPECT_EQ(Link::parse("http://host%2Eexample/")->url.host(), "host.example");
}

// Plain ASCII is folded and lowered without ICU; every such character, alone and in a text with
// others, must come out as ICU has it, and every other text still goes through ICU.
TEST(TextCase, FoldsAndLowersAsUnicodeDoes)
{
    // Collects the 127 characters from 1 to 0x7F into one string, so the path for plain ASCII
    // meets letters, digits, punctuation and control characters together.
    QString ascii;
    for (char16_t c = 1; c < 0x80; ++c)
        ascii += QChar(c);
    const QString texts[] = {ascii, QStringLiteral("ALL UPPER"), QStringLiteral("all lower"), QStringLiteral("Stra\u00dfe"),
                             QStringLiteral("\u212aELVIN"), QStringLiteral("\u0130stanbul"), QString()};
    for (const QString &text : texts) {
        EXPECT_EQ(TextCase::folded(text), IcuText::toQString(IcuText::copy(text).foldCase(U_FOLD_CASE_DEFAULT)))
            << text.toStdString();
        EXPECT_EQ(TextCase::lowered(text), IcuText::toQString(IcuText::copy(text).toLower(icu::Locale::getRoot())))
            << text.toStdString();
    }
    // A fixed answer beside the comparison with ICU: folding turns the 6 characters of the word
    // into 7. It is the reason a pattern written with SS finds a link written with sharp s.
    EXPECT_EQ(TextCase::folded(QStringLiteral("Stra\u00dfe")), QStringLiteral("strasse"));
}

// Contains, domain and prefix ignore case, and so do expressions. A domain pattern is compared
// with the whole host: a subdomain, a scheme or a port in the pattern makes it miss, while a port
// in the link does not matter. A prefix is compared from the scheme onwards, so a bare host name
// at the start of a prefix pattern finds nothing.
TEST_F(EngineTest, EachMatchKindComparesAsDocumented)
{
    struct Case {
        Kind kind;
        const char *pattern;
        const char *link;
        bool matches;
    };
    // Some literals are cut in two, as in "\xbc" "cher", because a hex escape in C++ takes every
    // hex digit that follows it. Joined up, the c would become part of the escape. Keep the cut
    // wherever the next letter is one of a to f.
    const Case cases[] = {
        {Kind::contains, "GITHUB.com/Org", "https://github.com/org/repo", true},
        {Kind::contains, "gitlab", "https://github.com/", false},
        {Kind::contains, "STRASSE", "https://example.com/stra\xc3\x9f" "e", true},
        {Kind::domain, "Example.COM", "https://example.com/path", true},
        {Kind::domain, "example.com", "https://www.example.com/", false},
        {Kind::domain, "example.com", "https://notexample.com/", false},
        {Kind::domain, "https://example.com", "https://example.com/", false},
        {Kind::domain, "example.com:8080", "https://example.com:8080/", false},
        {Kind::domain, "example.com", "file:///example.com", false},
        {Kind::domain, "", "file:///x", true}, // an empty pattern matches every link
        // An internationalised host matches in either of its forms.
        {Kind::domain, "xn--bcher-kva.de", "https://b\xc3\xbc" "cher.de/", true},
        {Kind::domain, "B\xc3\x9c" "CHER.de", "https://xn--bcher-kva.de/", true},
        {Kind::domain, "b\xc3\xbc" "cher.de", "https://bucher.de/", false},
        // Whatever the top-level domain, and in whichever form pattern and host are written.
        {Kind::domain, "caf\xc3\xa9.fr", "https://caf\xc3\xa9.fr/", true},
        {Kind::domain, "caf\xc3\xa9.fr", "https://xn--caf-dma.fr/", true},
        {Kind::domain, "xn--caf-dma.fr", "https://CAF\xc3\x89.fr/", true},
        {Kind::domain, "B\xc3\xbc" "cher.Example", "https://b\xc3\xbc" "cher.example/a", true},
        {Kind::domain, "b\xc3\xbc" "cher.example", "https://xn--bcher-kva.example/", true},
        {Kind::domain, "\xd0\xbf\xd1\x80\xd0\xb8\xd0\xbc\xd0\xb5\xd1\x80.\xd1\x80\xd1\x84", "https://xn--e1afmkfd.xn--p1ai/", true},
        {Kind::domain, "\xe4\xbe\x8b\xe3\x81\x88.jp", "https://xn--r8jz45g.jp/", true},
        {Kind::domain, "b\xc3\xbc" "cher.com", "https://b\xc3\xbc" "cher.com/", true},
        {Kind::domain, "caf\xc3\xa9.fr", "https://www.caf\xc3\xa9.fr/", false},
        {Kind::domain, "caf\xc3\xa9.fr", "https://cafe.fr/", false},
        // The same host with the root's dot, or written without the slashes as browsers read it.
        {Kind::domain, "work.example.com", "https://work.example.com./", true},
        {Kind::domain, "work.example.com", "https://WORK.example.com.:8443/x", true},
        {Kind::domain, "work.example.com", "https://work.example.com../", false},
        {Kind::domain, "work.example.com", "https:work.example.com/", true},
        {Kind::domain, "work.example.com", "HTTP:/work.example.com/", true},
        {Kind::domain, "work.example.com", "https:\\\\work.example.com/", true},
        {Kind::domain, "work.example.com", "mailto:work.example.com", false},
        {Kind::prefix, "HTTPS://Login.", "https://login.example.com/", true},
        {Kind::prefix, "login.example.com", "https://login.example.com/", false},
        {Kind::regex, "corp\\.example\\.com/.*", "https://jira.CORP.example.com/x", true},
        {Kind::regex, "^https://a\\.example/", "https://a.example/x", true},
        {Kind::regex, "^a\\.example", "https://a.example/x", false},
        {Kind::regex, "x$", "https://a.example/x", true},
        {Kind::regex, "^x$", "https://a.example/\nx", false}, // anchors are the whole text's
        {Kind::regex, "(unclosed", "https://a.example/(unclosed", false},
        {Kind::regex, "^HTTPS://A\\.EXAMPLE/b?c{2}", "https://a.example/cc", true},
        {Kind::regex, "^nothing|a\\.example", "https://a.example/", true},
        {Kind::regex, "kelvin", "https://a.example/\xe2\x84\xaa" "elvin", true}, // KELVIN SIGN
        {Kind::contains, "KELVIN", "https://a.example/\xe2\x84\xaa" "elvin", true},
        {Kind::regex, "a\\.example/\\d+", "https://a.example/x1", false},
        {Kind::regex, " , ,\n", "https://anything.example/", true}, // separators only
    };
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    // All kinds go through one loop, so the table can mix them. The rule list is replaced for each
    // row, and the result is read from the launcher rather than from a matching function, which
    // covers the way from store to launch.
    for (const Case &c : cases) {
        store.setRules({rule(c.kind, QString::fromUtf8(c.pattern), QStringLiteral("hit"))});
        // The debug case with a newline cannot be a parsed link; build it by hand.
        const QString text = QString::fromUtf8(c.link);
        // Unlike link(), this does not count a refused text as a failure: the raw text is routed
        // instead, so the row still gets an answer.
        const Link l = Link::parse(text).value_or(Link{text, QUrl(text)});
        engine.route(l, {});
        EXPECT_EQ(launcher.launches.last().bundleID, c.matches ? "hit" : "fallback")
            << Rule::text(c.kind).toStdString() << " " << c.pattern << " vs " << c.link;
    }
}

// The star form takes the site itself and any depth of names below it. What comes before the
// site's name has to end in a dot, so a host that merely ends in the same letters is no match, and
// neither is one where the name stands in front of another domain or in the query.
TEST_F(EngineTest, ADomainPatternWithAStarDotMatchesTheSiteAndEveryHostUnderIt)
{
    // The rows with "*." alone, a star without its dot, a star in the middle or two stars make
    // sure that a malformed pattern matches nothing instead of too much. A file link has no host,
    // so the site's name in its path does not count.
    expectMatches(Kind::domain, {
        {"*.youtube.com", "https://youtube.com/watch?v=1", true},
        {"*.youtube.com", "https://www.youtube.com/watch?v=1", true},
        {"*.youtube.com", "https://m.music.youtube.com/", true},
        {"*.YouTube.COM", "https://WWW.youtube.com/", true},
        {"*.youtube.com", "https://notyoutube.com/", false},
        {"*.youtube.com", "https://www.notyoutube.com/", false},
        {"*.youtube.com", "https://youtube.com.evil.example/", false},
        {"*.youtube.com", "https://youtube.co/", false},
        {"*.youtube.com", "https://example.com/?u=www.youtube.com", false},
        // The root's dot and a port are no part of the name.
        {"*.youtube.com", "https://www.youtube.com./", true},
        {"*.youtube.com", "https://youtube.com.:8443/", true},
        {"*.youtube.com", "https://www.youtube.com:8443/x", true},
        {"*.youtube.com:8443", "https://www.youtube.com:8443/", false},
        // Internationalised names in either form, on both sides.
        {"*.b\xc3\xbc" "cher.de", "https://shop.xn--bcher-kva.de/", true},
        {"*.xn--bcher-kva.de", "https://shop.b\xc3\xbc" "cher.de/", true},
        {"*.b\xc3\xbc" "cher.de", "https://b\xc3\xbc" "cher.de/", true},
        {"*.b\xc3\xbc" "cher.de", "https://nichtb\xc3\xbc" "cher.de/", false},
        {"*.xn--r8jz45g.jp", "https://www.\xe4\xbe\x8b\xe3\x81\x88.jp/", true},
        // Without the star a Domain pattern still names its host alone, as stored rules expect.
        {"youtube.com", "https://www.youtube.com/", false},
        {"youtube.com", "https://youtube.com/", true},
        // Only a leading "*." counts; anything else with a star names no host.
        {"*youtube.com", "https://www.youtube.com/", false},
        {"*youtube.com", "https://youtube.com/", false},
        {"www.*.com", "https://www.youtube.com/", false},
        {"*.", "https://youtube.com/", false},
        {"*.*.youtube.com", "https://a.b.youtube.com/", false},
        {"*.youtube.com", "file:///home/youtube.com", false},
    });
}

// A comma separates expressions only where it stands outside braces, brackets, groups and escapes.
// Cutting "{2,5}" at its comma would leave two broken pieces and the rule would never match.
TEST_F(EngineTest, ARegexKeepsTheCommasOfItsRepetitionsClassesAndGroups)
{
    // In the first two rows the letters must start right after the slash: ABC has 3, within 2 to
    // 5, while ABCDEFG has 7, and no run of 5 in it touches both the slash and the hyphen. In the
    // "(en,fr)" rows the comma is literal text, so "/en,fr/" matches and "/en/" does not.
    expectMatches(Kind::regex, {
        {"/[A-Z]{2,5}-\\d+$", "https://jira.example/browse/ABC-12", true},
        {"/[A-Z]{2,5}-\\d+$", "https://jira.example/browse/ABCDEFG-12", false},
        {"q=[a,b]$", "https://a.example/?q=,", true},
        {"/(en,fr)/", "https://a.example/en,fr/", true},
        {"/(en,fr)/", "https://a.example/en/", false},
        {"x\\,y", "https://a.example/x,y", true},
        // Still two expressions where a comma stands outside them.
        {"^https://one\\.example/, ^https://two\\.example/", "https://two.example/", true},
        {"^https://one\\.example/, ^https://two\\.example/", "https://three.example/", false},
    });
}

// A browser resolves "." and ".." in the path before it loads the page, also written as "%2e":
// a Starts With rule for a folder must not match a link that leaves it that way.
TEST_F(EngineTest, StartsWithComparesThePathAsTheBrowserResolvesIt)
{
    // Traced for "/public/a/../../secret": the first ".." removes "a", the second removes
    // "public", and "/secret" is left, which is outside the folder. "/public/.." resolves to the
    // root, and the "/public/" in its query does not help. In the other direction
    // "/other/../public/page" ends up inside and matches.
    const struct {
        const char *link;
        bool matches;
    } cases[] = {
        {"https://intranet.example/public/page", true},
        {"https://intranet.example/public/../secret", false},
        {"https://intranet.example/public/%2e%2e/secret", false},
        {"https://intranet.example/public/%2E%2e/secret", false},
        {"https://intranet.example/public/.%2E/secret", false},
        {"https://intranet.example/public/a/../../secret", false},
        {"https://intranet.example/public/..", false},
        {"https://intranet.example/public/..?to=/public/", false},
        {"https://intranet.example/public/./page", true},
        {"https://intranet.example/public/%2e/page", true},
        {"https://intranet.example/public/a/../page", true},
        {"https://intranet.example/other/../public/page", true},
        {"https://intranet.example/public/.../page", true}, // three dots name a folder
        {"https://intranet.example/public/page?next=/../x", true},
        {"https://intranet.example/publicity", false},
    };
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    // The closing slash belongs to the pattern, and it is what keeps "/publicity" from matching.
    store.setRules({rule(Kind::prefix, QStringLiteral("https://intranet.example/public/"), QStringLiteral("hit"))});
    int index = 0;
    for (const auto &c : cases) {
        // A fragment of its own for each: several of these links load the same page, and one page
        // opened again and again in one browser is what the repeat guard stops.
        const QString text = QString::fromUtf8(c.link) + QStringLiteral("#%1").arg(++index);
        engine.route(*Link::parse(text), {});
        EXPECT_EQ(launcher.launches.last().bundleID, c.matches ? "hit" : "fallback") << c.link;
        // The browser gets the link as it came; only the comparison resolves it.
        EXPECT_EQ(launcher.launches.last().link, text);
    }
}

// A rule takes part when it is enabled and its source is unset, empty, or among the link's
// sources. The first such rule whose pattern matches decides, whatever stands further down.
TEST_F(EngineTest, FirstEnabledApplicableRuleWins)
{
    // The order of the four is the test. The disabled rule stands first and must be passed over,
    // and the rule with an empty source stands before "later", so "later" would show up only if an
    // empty source were wrongly read as a limit.
    store.setRules({
        rule(Kind::contains, "example", "disabled", std::nullopt, false),
        rule(Kind::contains, "example", "from-mail", QStringLiteral("com.x.Mail")),
        rule(Kind::contains, "", "empty-source", QStringLiteral("")),
        rule(Kind::contains, "example", "later"),
    });
    EXPECT_EQ(routeTo("https://example.com/"), "empty-source");
    // One of several sources is enough: the second one fits the rule at index 1, which comes
    // before the rule at index 2.
    EXPECT_EQ(routeTo("https://example.com/", {"com.x.Chat", "com.x.Mail"}), "from-mail");
    // Sources are compared with case, so "com.x.mail" is not "com.x.Mail" and the rule for mail is
    // skipped.
    EXPECT_EQ(routeTo("https://example.com/", {"com.x.mail"}), "empty-source");
}

// The engine looks rules up by host and by the text a link starts with instead of asking each
// in turn. Over random lists of every kind, mixing rules that are off, limited to an application
// or asking among browsers, with hosts and texts that meet in many ways, the decision must be
// the one of the first rule that matches on its own: the same rule, pattern and target.
TEST(EngineIndex, DecidesAsTheFirstRuleThatMatchesOnItsOwn)
{
    // These pools overlap on purpose: hosts with a closing dot, in capitals, in both international
    // forms, and one that only ends like another. Values that seldom met would leave most links at
    // the fallback and test little.
    const char *hosts[] = {"example.com", "www.example.com", "a.b.example.com", "EXAMPLE.org", "example.com.",
                           "b\xc3\xbc" "cher.de", "shop.xn--bcher-kva.de", "com", "localhost", "notexample.com"};
    const char *paths[] = {"/", "/a/", "/a/b", "/public/../secret", "/A/B?q=1", "/public/%2e%2e/a", "/12345",
                           "/b\xc3\xbc" "cher/x"};
    const char *domains[] = {"example.com", "*.example.com", "www.example.com", "*.b.example.com", "*.com", "com",
                             "*.", "*.EXAMPLE.ORG", "example.org", "ample.com", "*.b\xc3\xbc" "cher.de",
                             "xn--bcher-kva.de", "*.xn--bcher-kva.de", "example.com.", "localhost", "*.localhost"};
    const char *prefixes[] = {"https://example.com/", "https://www.example.com/a", "HTTPS://EXAMPLE.COM/A/B",
                              "http://", "https://example.com/public/", "https://example.com/secret", "h",
                              "https://b\xc3\xbc" "cher.de/", "https://shop.xn--bcher-kva.de/b", "https://example.com/a/b"};
    const char *texts[] = {"example", "/a/", "b", "\xc3\xbc", "Q=1", "xyz", "www.", "secret", "://"};
    // Holds an expression that does not compile, one with a comma inside its braces, and others
    // with and without a literal beginning, so rules that an index can place are mixed with rules
    // it has to try.
    const char *regexes[] = {"example\\.com", "^https://www\\.", "a.*b", "[0-9]+", "^http:", "B\xc3\x9c" "CHER",
                             "([bad", "example\\.org|localhost", "\\d{3,4}", "^https://example\\.com/a", "secret$"};
    const std::optional<QString> sources[] = {std::nullopt, QString(), QStringLiteral("app.A"), QStringLiteral("app.B")};
    const QStringList linkSources[] = {{}, {QStringLiteral("app.A")}, {QStringLiteral("app.B"), QStringLiteral("app.A")}};

    // The fixed seed makes a failure repeat on the same build. Another standard library may still
    // draw other lists, since C++ fixes the numbers of mt19937 but not how a distribution uses
    // them, nor the order in which the arguments of one call are drawn.
    std::mt19937 random(20270102);
    // The bounds of the distribution include both ends, hence the size less one.
    const auto pick = [&random](const auto &array) {
        return array[std::uniform_int_distribution<size_t>(0, std::size(array) - 1)(random)];
    };
    // Draws from 0 to 99, so chance(20) is true for the 20 values from 0 to 19.
    const auto chance = [&random](int percent) { return std::uniform_int_distribution<int>(0, 99)(random) < percent; };

    InterceptDebugStore debug;
    RecordingLauncher launcher{&debug};
    // 250 lists with 30 links each make 7500 decisions, each checked against a walk over up to 40
    // rules.
    for (int list = 0; list < 250; ++list) {
        QList<Rule> rules;
        const int count = std::uniform_int_distribution<int>(1, 40)(random);
        for (int i = 0; i < count; ++i) {
            const Kind kind = pick(Rule::allMatchTypes);
            QStringList patterns;
            // The lower bound is 0 in 5 cases of 100 and 1 otherwise. With 0 the draw is one of
            // four values, so about 1.25 percent of the rules end up with no pattern, which stands
            // for every link.
            const int patternCount = std::uniform_int_distribution<int>(chance(5) ? 0 : 1, 3)(random);
            for (int n = 0; n < patternCount; ++n) {
                switch (kind) {
                case Kind::domain: patterns << QString::fromUtf8(pick(domains)); break;
                case Kind::prefix: patterns << QString::fromUtf8(pick(prefixes)); break;
                case Kind::contains: patterns << QString::fromUtf8(pick(texts)); break;
                case Kind::regex: patterns << QString::fromUtf8(pick(regexes)); break;
                }
            }
            // Both separators are used because a pattern field may hold its patterns on one line
            // or on several. The browser is named after the rule's index, so the target shows
            // which rule decided.
            Rule r = rule(kind, patterns.join(chance(50) ? QStringLiteral(", ") : QStringLiteral("\n")),
                          QStringLiteral("browser.%1").arg(i), pick(sources), !chance(20));
            // Some rules offer a choice, so the comparison of choices further down has something
            // to compare. The rule's own browser is listed second here, not first.
            if (chance(15))
                r.askAmong = QList<RuleTarget>{{QStringLiteral("other.%1").arg(i)}, {r.browserBundleID}};
            rules << r;
        }
        // One engine over the whole list, and one for each rule alone.
        RulesStore store;
        // The same fallback is set here and in each store for one rule, so a miss looks the same
        // on both sides.
        store.setFallbackBrowserID(QStringLiteral("fallback"));
        store.setRules(rules);
        RulesEngine engine(store, debug, launcher, kOwn);
        // The engines refer to their stores, so each store is held by pointer and keeps its
        // address while the vector grows. The stores are declared before the engines, which means
        // the engines are destroyed first.
        std::vector<std::unique_ptr<RulesStore>> aloneStores;
        std::vector<std::unique_ptr<RulesEngine>> alone;
        // The loop copies each rule, so switching it on and clearing its source leaves the list
        // itself as drawn. The walk below still reads the real values from there.
        for (Rule r : std::as_const(rules)) {
            // Alone, the rule is on and for every source: whether it takes part is told below.
            r.isEnabled = true;
            r.sourceAppBundleID.reset();
            aloneStores.push_back(std::make_unique<RulesStore>());
            aloneStores.back()->setFallbackBrowserID(QStringLiteral("fallback"));
            aloneStores.back()->setRules({r});
            alone.push_back(std::make_unique<RulesEngine>(*aloneStores.back(), debug, launcher, kOwn));
        }

        for (int n = 0; n < 30; ++n) {
            // The three values go into one arg call, which fills the markers in a single pass.
            // With chained calls the "%2e" in one of the paths would be read as the marker %2
            // followed by an e.
            const QString text = QStringLiteral("%1://%2%3")
                                     .arg(chance(80) ? QStringLiteral("https") : QStringLiteral("http"),
                                          QString::fromUtf8(pick(hosts)), QString::fromUtf8(pick(paths)));
            const Link l = link(text);
            const QStringList from = pick(linkSources);
            // decide returns the decision without launching anything, so thousands of links can be
            // asked about and one link asked twice.
            const RouteDecision decided = engine.decide(l, from);

            RouteDecision expected = engine.decide(l, from); // asked again: the same answer
            EXPECT_EQ(expected.ruleIndex, decided.ruleIndex);
            // The variable is used again: from here it holds the answer the walk has to produce,
            // which is the fallback until a rule is found.
            expected = {};
            expected.outcome = RouteDecision::Outcome::fallback;
            expected.targetBundleID = QStringLiteral("fallback");
            for (qsizetype i = 0; i < rules.size(); ++i) {
                const Rule &r = rules[i];
                // The two conditions that were lifted for the engines with one rule are applied
                // here: the rule is on, and its source is unset, empty or among those of the link.
                if (!r.isEnabled || (r.sourceAppBundleID && !r.sourceAppBundleID->isEmpty() && !from.contains(*r.sourceAppBundleID)))
                    continue;
                const RouteDecision own = alone[size_t(i)]->decide(l, from);
                // Where the index finds Domain and Starts With rules, also what comparing each
                // pattern with the link says.
                if (!r.pattern.isEmpty() && (r.matchType == Kind::domain || r.matchType == Kind::prefix)) {
                    bool compared = false;
                    for (const QString &pattern : splitPatterns(r.pattern, r.matchType)) {
                        if (r.matchType == Kind::domain) {
                            // A host can have more than one form, plain and international, and a
                            // match of any pattern with any form is enough.
                            for (const QString &host : DomainPattern::hostForms(l.url))
                                compared = compared || DomainPattern::parse(pattern).match(host) != DomainPattern::Match::none;
                        } else {
                            // The dot segments are resolved first, then both sides are lowered. A
                            // link to "/public/../secret" is compared as "/secret", so a prefix
                            // ending in "/secret" can match it and one ending in "/public/"
                            // cannot.
                            compared = compared || TextCase::lowered(Link::withoutDotSegments(l.text)).startsWith(TextCase::lowered(pattern));
                        }
                    }
                    EXPECT_EQ(own.outcome == RouteDecision::Outcome::matchedRule, compared)
                        << Rule::text(r.matchType).toStdString() << " " << r.pattern.toStdString() << " vs " << text.toStdString();
                }
                if (own.outcome == RouteDecision::Outcome::matchedRule) {
                    expected = own;
                    // In its own store the rule has index 0, so its place in the full list has to
                    // be put back before the decisions are compared.
                    expected.ruleIndex = i;
                    // Stopping at the first match is what makes this walk the reference: a later
                    // rule that matches too must not replace it.
                    break;
                }
            }
            // The whole list is written into the message, because the seed alone does not tell
            // which rules met. simplified() turns the line breaks between patterns into spaces, so
            // each rule stays on one line.
            QString listed;
            for (const Rule &r : std::as_const(rules))
                listed += QStringLiteral("\n  %1 %2 %3 source=%4 on=%5").arg(Rule::text(r.matchType), r.pattern.simplified(),
                                                                        r.browserBundleID, r.sourceAppBundleID.value_or("-"))
                              .arg(r.isEnabled);
            const std::string context = text.toStdString() + " from " + from.join(',').toStdString() + listed.toStdString();
            EXPECT_EQ(decided.ruleIndex, expected.ruleIndex) << context;
            EXPECT_EQ(decided.outcome, expected.outcome) << context;
            EXPECT_EQ(decided.matchedPattern, expected.matchedPattern) << context;
            EXPECT_EQ(decided.targetBundleID, expected.targetBundleID) << context;
            EXPECT_EQ(decided.choices, expected.choices) << context;
            // Leaves after the first link that fails. One fault in the lookup would otherwise
            // repeat the whole rule list for thousands of links.
            if (::testing::Test::HasFailure())
                return;
        }
    }
}

// A long list of expressions costs nothing to compile while links never get past their literals.
TEST_F(EngineTest, CompilesAnExpressionOnlyWhenALinkGetsPastItsLiteral)
{
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    QList<Rule> rules;
    // The 200 expressions each begin with a different literal, up to the slash after the host, and
    // need a digit after it. A link that lacks the literal can be turned down without compiling.
    for (int i = 0; i < 200; ++i)
        rules << rule(Kind::regex, QStringLiteral("^https://re-%1\\.example\\.com/\\d+").arg(i), QStringLiteral("re.%1").arg(i));
    rules << rule(Kind::regex, QStringLiteral("(one|two)\\.example"), QStringLiteral("either"));
    store.setRules(rules);
    // None of the 200 literals occurs in this link, so the expression with the alternatives is the
    // single one compiled, and the count is 1.
    EXPECT_EQ(routeTo("https://two.example/"), "either");
    EXPECT_EQ(engine.regexCache().compileCount(), 1);
    EXPECT_EQ(routeTo("https://re-7.example.com/x"), "fallback"); // past the literal, not the digits
    EXPECT_EQ(engine.regexCache().compileCount(), 2);
    // Number 7 was compiled for the link before, so the count stays at 2. The capitals show that
    // the check of the literal ignores case just as the expression does; otherwise the rule would
    // be lost before it was tried.
    EXPECT_EQ(routeTo("https://RE-7.example.com/42"), "re.7");
    EXPECT_EQ(engine.regexCache().compileCount(), 2);
}

TEST_F(EngineTest, SourceRuleWithEmptyPatternCatchesEveryLinkFromThatAppOnly)
{
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    // The kind is domain, but with an empty pattern no host is asked for. That is why the file
    // link, which has none, is caught too, and the source is the one condition left.
    store.setRules({rule(Kind::domain, "", "chat-browser", QStringLiteral("com.x.Chat"))});
    EXPECT_EQ(routeTo("https://anything.example/", {"com.x.Chat"}), "chat-browser");
    EXPECT_EQ(routeTo("file:///tmp/a.html", {"com.x.Chat"}), "chat-browser");
    EXPECT_EQ(routeTo("https://anything.example/", {}), "fallback");
}

// The launcher keeps a copy of the debug record as it stood at each launch. Comparing that copy,
// and not the record read afterwards, proves that the decision was written before the browser was
// started.
TEST_F(EngineTest, RecordsEachDecisionBeforeActing)
{
    QSignalSpy noFallback(&engine, &RulesEngine::noFallbackConfigured);
    store.setRules({rule(Kind::contains, "match", "matched.Browser")});

    engine.route(link("https://x.example/match"), {"a", "b"});
    ASSERT_EQ(launcher.launches.size(), 1);
    // The link's text appears twice, as it was opened and as it arrived, because nothing in it was
    // rewritten.
    const InterceptDebugEvent matched{"https://x.example/match", {"a", "b"}, "Matched rule -> matched.Browser",
                                      "https://x.example/match", "matched.Browser"};
    EXPECT_EQ(launcher.launches[0].eventAtLaunch, matched);

    store.setFallbackBrowserID(QStringLiteral("fallback.Browser"));
    engine.route(link("https://x.example/other"), {});
    ASSERT_EQ(launcher.launches.size(), 2);
    EXPECT_EQ(launcher.launches[1].eventAtLaunch->decision, "Fallback -> fallback.Browser");
    EXPECT_EQ(launcher.launches[1].bundleID, "fallback.Browser");

    // With neither a rule nor a fallback the launch count stays at 2. The decision is still
    // recorded, with an empty target, and the signal carries the link so that the user can be
    // told.
    store.setFallbackBrowserID(QString());
    engine.route(link("https://x.example/other"), {});
    EXPECT_EQ(launcher.launches.size(), 2);
    EXPECT_EQ(debug.lastEvent()->decision, "No match and no fallback");
    EXPECT_EQ(debug.lastEvent()->targetBundleID, "") << "opened in no browser";
    EXPECT_FALSE(debug.lastEvent()->asked);
    ASSERT_EQ(noFallback.size(), 1);
    EXPECT_EQ(noFallback[0][0].toUrl(), QUrl("https://x.example/other"));
    EXPECT_TRUE(store.debugModeEnabled() == false); // recorded with debug mode off
}

// Profile and private window come together with the browser from whatever decided. They are not
// merged from several matching rules, and the fallback's settings do not fill gaps in a rule.
TEST_F(EngineTest, TheDecidingRuleOrTheFallbackGivesProfileAndPrivateWindow)
{
    Rule work = rule(Kind::contains, "work", "b.Browser");
    work.browserProfile = QStringLiteral("Profile 1");
    Rule secret = rule(Kind::contains, "secret", "b.Browser");
    secret.privateWindow = true;
    store.setRules({work, secret, rule(Kind::contains, "plain", "b.Browser")});
    store.setFallbackBrowserID(QStringLiteral("f.Browser"));
    store.setFallbackProfile(QStringLiteral("abc.Home"));
    store.setFallbackPrivate(true);

    struct Case {
        const char *link;
        const char *bundleID;
        const char *profile;
        bool privateWindow;
    };
    // The first link contains both "work" and "secret": the first rule decides, so it opens with
    // that rule's profile and not privately. The "plain" row has neither setting, although the
    // fallback has both.
    const Case cases[] = {
        {"https://x.example/work/secret", "b.Browser", "Profile 1", false},
        {"https://x.example/secret", "b.Browser", "", true},
        {"https://x.example/plain", "b.Browser", "", false},
        {"https://x.example/other", "f.Browser", "abc.Home", true},
    };
    for (const Case &c : cases) {
        engine.route(link(c.link), {});
        const RecordingLauncher::Launch &launch = launcher.launches.last();
        EXPECT_EQ(launch.bundleID, c.bundleID) << c.link;
        EXPECT_EQ(launch.profile, c.profile) << c.link;
        EXPECT_EQ(launch.privateWindow, c.privateWindow) << c.link;
    }
    EXPECT_EQ(launcher.launches.size(), 4);
    // The record of the decision reads as it always did.
    EXPECT_EQ(debug.lastEvent()->decision, "Fallback -> f.Browser");
}

// A rule whose browser is not installed hands its link to the fallback browser when that one
// is installed and another, and says so in one warning; otherwise the link goes nowhere, also
// with a warning. Either way the tray is told.
TEST_F(EngineTest, ARuleWhoseBrowserIsNotInstalledFallsBackAndWarns)
{
    const QStringList installed{"here.Browser", "fallback.Browser"};
    // The test decides what counts as installed, so the result does not depend on the machine it
    // runs on.
    engine.setInstalledCheck([&](const QString &id) { return installed.contains(id); });
    QSignalSpy missing(&engine, &RulesEngine::browserNotInstalled);
    struct Case {
        const char *ruleBrowser, *fallback, *opened, *decision;
    };
    // The fallback steps in only when it is set, installed and different from the missing browser.
    // Rows two to four each break one of these conditions, and the link is then opened nowhere
    // while the record names the rule's browser.
    const Case cases[] = {
        {"gone.Browser", "fallback.Browser", "fallback.Browser",
         "Matched rule -> fallback.Browser (gone.Browser is not installed)"},
        {"gone.Browser", "alsoGone.Browser", "", "Matched rule -> gone.Browser (not installed)"},
        {"gone.Browser", "", "", "Matched rule -> gone.Browser (not installed)"},
        {"gone.Browser", "gone.Browser", "", "Matched rule -> gone.Browser (not installed)"},
        {"here.Browser", "fallback.Browser", "here.Browser", "Matched rule -> here.Browser"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ruleBrowser + std::string(" / ") + c.fallback);
        store.setRules({rule(Kind::contains, "match", c.ruleBrowser)});
        store.setFallbackBrowserID(c.fallback);
        // A new capture for each row, so the count of warnings belongs to this link alone.
        LogCapture log;
        missing.clear();
        EXPECT_EQ(routeTo("https://x.example/match"), c.opened);
        EXPECT_EQ(debug.lastEvent()->decision, c.decision);
        const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.routing"));
        // In these rows the rule's browser alone decides whether a warning and a signal are due.
        // Whether the fallback could step in changes what they lead to, not whether they come.
        const bool gone = QString(c.ruleBrowser) == "gone.Browser";
        EXPECT_EQ(missing.size(), gone ? 1 : 0);
        ASSERT_EQ(warnings.size(), gone ? 1 : 0);
        if (gone) {
            EXPECT_TRUE(warnings[0].contains("gone.Browser"));
            EXPECT_TRUE(warnings[0].contains("https://x.example/match"));
            // Looks at the first character: an empty text starts with its closing zero, so the
            // check runs only where a browser was opened, and the warning must then name that one
            // too.
            if (*c.opened)
                EXPECT_TRUE(warnings[0].contains(c.opened));
        }
    }
    // A link no rule catches goes to the fallback as ever.
    store.setFallbackBrowserID(QStringLiteral("fallback.Browser"));
    EXPECT_EQ(routeTo("https://x.example/other"), "fallback.Browser");
}

// A link whose browser is missing with no installed fallback to stand in opens nowhere, and the
// engine says so as it does for a link without any fallback: the tray is told, and linkLost names
// the missing browser for the notification.
TEST_F(EngineTest, ALinkWhoseBrowserAndFallbackAreMissingIsLost)
{
    const QStringList installed{"here.Browser"};
    engine.setInstalledCheck([&](const QString &id) { return installed.contains(id); });
    QSignalSpy missing(&engine, &RulesEngine::browserNotInstalled);
    QSignalSpy lost(&engine, &RulesEngine::linkLost);
    QSignalSpy noFallback(&engine, &RulesEngine::noFallbackConfigured);
    store.setRules({rule(Kind::contains, "match", "gone.Browser"), rule(Kind::contains, "here", "here.Browser")});
    struct Case {
        const char *link, *fallback, *opened, *decision, *lostFor;
    };
    // The browser reported as lost is the one the decision aimed at. For a matched rule that is
    // the rule's browser, even when the fallback is missing as well; the fallback is named only
    // when no rule matched.
    const Case cases[] = {
        {"https://x.example/other", "alsoGone.Browser", "", "Fallback -> alsoGone.Browser (not installed)", "alsoGone.Browser"},
        {"https://x.example/match", "alsoGone.Browser", "", "Matched rule -> gone.Browser (not installed)", "gone.Browser"},
        {"https://x.example/match", "", "", "Matched rule -> gone.Browser (not installed)", "gone.Browser"},
        {"https://x.example/here", "alsoGone.Browser", "here.Browser", "Matched rule -> here.Browser", ""},
        {"https://x.example/other", "here.Browser", "here.Browser", "Fallback -> here.Browser", ""},
        // This program as the fallback is never launched, and is no missing browser either.
        {"https://x.example/other", "com.zorvet.Pathwick", "", "Fallback -> com.zorvet.Pathwick", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.link) + " / " + c.fallback);
        store.setFallbackBrowserID(c.fallback);
        missing.clear();
        lost.clear();
        LogCapture log;
        EXPECT_EQ(routeTo(c.link), c.opened);
        EXPECT_EQ(debug.lastEvent()->decision, c.decision);
        // An empty lostFor marks the rows in which the link is not lost, and no signal may be sent
        // for them.
        const bool isLost = *c.lostFor != 0;
        EXPECT_EQ(missing.size(), isLost ? 1 : 0);
        ASSERT_EQ(lost.size(), isLost ? 1 : 0);
        if (isLost) {
            EXPECT_EQ(lost.first().at(0).toUrl(), QUrl(c.link));
            EXPECT_EQ(lost.first().at(1).toString(), c.lostFor);
            const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.routing"));
            ASSERT_EQ(warnings.size(), 1);
            // The warning has to name both the browser and the link, since the log may be the one
            // place where the address can still be found.
            EXPECT_TRUE(warnings[0].contains(c.lostFor) && warnings[0].contains(c.link)) << warnings[0].toStdString();
        }
    }
    // noFallbackConfigured is kept for the case where no fallback is set and no rule matches.
    // Counted over the whole loop, it must not be mixed with the signal for a missing browser.
    EXPECT_TRUE(noFallback.isEmpty()) << "a fallback was set, or a rule matched";
}

// Handing a link to this very program would bring it straight back to the engine, in a loop
// without end. Both ways to that target are tried, through a rule and through the fallback, and
// the decision is recorded even though nothing is launched.
TEST_F(EngineTest, NeverLaunchesItself)
{
    store.setRules({rule(Kind::contains, "self", kOwn)});
    store.setFallbackBrowserID(kOwn);
    engine.route(link("https://x.example/self"), {});
    engine.route(link("https://x.example/other"), {});
    EXPECT_TRUE(launcher.launches.isEmpty());
    EXPECT_EQ(debug.lastEvent()->decision, "Fallback -> " + kOwn);

    // Without an own identifier every target is passed on.
    RulesEngine anonymous(store, debug, launcher, QString());
    // This engine shares the store and the launcher with the first one, so the single launch comes
    // from the same rule that was held back before. Only the empty identifier differs.
    anonymous.route(link("https://x.example/self"), {});
    EXPECT_EQ(launcher.launches.size(), 1);
}

// Browsers accept web schemes with too few slashes, too many, or backslashes, and go to the host
// all the same. Reading the link the same way lets a rule for that host apply to it.
TEST(Link, AWebLinkWithoutItsSlashesIsReadAsBrowsersReadIt)
{
    struct Case {
        const char *arrived;
        const char *read;
    };
    const Case cases[] = {
        {"https:work.example.com/a?b", "https://work.example.com/a?b"},
        {"https:/work.example.com/", "https://work.example.com/"},
        {"Https:///work.example.com/", "Https://work.example.com/"},
        {"http:\\\\work.example.com/", "http://work.example.com/"},
        {"wss:chat.example.com/socket", "wss://chat.example.com/socket"},
        // Left as they are: already right, not a web scheme, or nothing after the colon.
        {"https://work.example.com/", "https://work.example.com/"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"file:tmp/a", "file:tmp/a"},
        {"https:", "https:"},
    };
    for (const Case &c : cases) {
        const std::optional<Link> link = Link::parse(QString::fromUtf8(c.arrived));
        ASSERT_TRUE(link) << c.arrived;
        EXPECT_EQ(link->text, QString::fromUtf8(c.read)) << c.arrived;
        // Text and URL have to agree, since hosts are matched on the URL while prefixes and
        // expressions are matched on the text.
        EXPECT_EQ(link->url, QUrl(QString::fromUtf8(c.read))) << c.arrived;
    }
}

// The link holds capitals in the host, escapes of several kinds, and quotes. QUrl writes a host in
// lower case, so text rebuilt from the URL would already differ in its first part.
TEST_F(EngineTest, HandsOnTheLinkExactlyAsItArrived)
{
    const QString text = QStringLiteral("https://Example.COM/a%20b/%E2%82%AC?q='$(id)';x=%221%22&y=%2F#Frag");
    store.setFallbackBrowserID(QStringLiteral("b"));
    engine.route(link(text), {});
    EXPECT_EQ(launcher.launches.last().link, text);
    EXPECT_EQ(debug.lastEvent()->url, text);
}

TEST_F(EngineTest, RulesAndBrowserSeeTheRewrittenLinkAndTheRecordKeepsTheArrivedOne)
{
    // The escaped url value decodes to the repository link with utm_source=mail and tab=repos. The
    // "%3F" and "%26" inside it keep that query apart from the wrapper's own "&reserved=0".
    const QString safeLink = QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2F"
                                            "github.com%2Fzorvet%3Futm_source%3Dmail%26tab%3Drepos&reserved=0");
    store.setRules({rule(Kind::domain, "github.com", "code.Browser")});
    store.setFallbackBrowserID(QStringLiteral("fallback.Browser"));
    // In the second row utm_source goes and tab stays. In the third row the wrapper is left in
    // place, so the domain rule sees the wrapper's host, misses, and the link goes to the fallback
    // unchanged although removal of tracking is on.
    const struct {
        const char *name;
        bool unwrap, removeTracking;
        QString launched, bundleID;
    } cases[] = {
        {"unwrapped by default", true, false, "https://github.com/zorvet?utm_source=mail&tab=repos", "code.Browser"},
        {"and cleaned", true, true, "https://github.com/zorvet?tab=repos", "code.Browser"},
        {"left wrapped", false, true, safeLink, "fallback.Browser"},
    };
    for (const auto &row : cases) {
        store.setUnwrapLinksEnabled(row.unwrap);
        store.setRemoveTrackingEnabled(row.removeTracking);
        engine.route(link(safeLink), {});
        ASSERT_FALSE(launcher.launches.isEmpty()) << row.name;
        EXPECT_EQ(launcher.launches.last().link, row.launched) << row.name;
        EXPECT_EQ(launcher.launches.last().bundleID, row.bundleID) << row.name;
        EXPECT_EQ(debug.lastEvent()->url, row.launched) << row.name;
        // The url field is what the rules saw and the browser got; arrivedURL is what came in.
        // Both are needed to explain why a link went somewhere its original host does not suggest.
        EXPECT_EQ(debug.lastEvent()->arrivedURL, safeLink) << row.name;
    }

    QSignalSpy noFallback(&engine, &RulesEngine::noFallbackConfigured);
    store.setFallbackBrowserID(QString());
    store.setUnwrapLinksEnabled(true);
    engine.route(link(QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexample.com%2F")), {});
    ASSERT_EQ(noFallback.size(), 1);
    // The signal carries the unwrapped link too, so a notice shown for it names the real
    // destination.
    EXPECT_EQ(noFallback[0][0].toUrl(), QUrl("https://example.com/"));
}

TEST_F(EngineTest, CompilesEachGoodExpressionOnceAndRetriesBadOnes)
{
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    // One rule with two expressions on separate lines. The first cannot compile and must not keep
    // the second from matching.
    store.setRules({rule(Kind::regex, "([bad\nexample\\.com", "hit")});
    EXPECT_EQ(routeTo("https://example.com/"), "hit");
    // Each attempt counts, also a failed one: the bad expression and the good one make 2. The next
    // link tries the bad one again and takes the good one from the cache, which makes 3.
    EXPECT_EQ(engine.regexCache().compileCount(), 2);
    EXPECT_EQ(routeTo("https://example.com/"), "hit");
    EXPECT_EQ(engine.regexCache().compileCount(), 3); // only the bad one again

    // A rebuilt rule list with the same good pattern reuses its compiled form.
    store.setRules({rule(Kind::regex, "example\\.com", "again")});
    EXPECT_EQ(routeTo("https://example.com/"), "again");
    EXPECT_EQ(engine.regexCache().compileCount(), 3);
}

// The engine must not go on working from a list it prepared for an earlier link: adding, changing
// and moving a rule each have to count for the very next one.
TEST_F(EngineTest, FollowsEditsOfTheStoreBetweenLinks)
{
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    Rule r = rule(Kind::contains, "one", "first");
    store.add(r);
    EXPECT_EQ(routeTo("https://x.example/one"), "first");
    // r still has the id it was added with, so update changes the stored rule instead of adding a
    // second one. The old pattern must then stop matching and the new one start.
    r.pattern = QStringLiteral("two");
    store.update(r);
    EXPECT_EQ(routeTo("https://x.example/one"), "fallback");
    EXPECT_EQ(routeTo("https://x.example/two"), "first");
    store.add(rule(Kind::contains, "three", "second"));
    // The link that follows contains both "two" and "three", so the order alone decides. Had the
    // new rule stayed at the end, "first" would have been the answer.
    store.moveRule(store.rules().last().id, 0);
    EXPECT_EQ(routeTo("https://x.example/two/three"), "second");
}

TEST_F(EngineTest, RunawayExpressionCountsAsNotMatchingAndIsNamedOnce)
{
    LogCapture log;
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    // 40 letters a can be divided among the nested repetitions in 2 to the power of 39 ways, and
    // each fails because "!" stands before the end. The search has to be given up, which counts as
    // a miss, and the next rule takes the link.
    store.setRules({rule(Kind::regex, "(a+)+$", "hostile"), rule(Kind::contains, "aaaa", "next")});
    const QString text = QStringLiteral("https://x.example/") + QString(40, u'a') + u'!';
    EXPECT_EQ(routeTo(text), "next");
    EXPECT_EQ(routeTo(text), "next");
    const QStringList warnings = log.messages(QStringLiteral("com.zorvet.Pathwick.routing"));
    // Two links ran into the same expression, yet one warning is expected, so a bad rule does not
    // fill the log.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains("(a+)+$"));
}

namespace {
// Asks for the links it is told to, and keeps what it was given.
struct RecordingChooser : LinkChooser {
    bool askNext = false;
    QList<ChoiceRequest> asked;
    // Returns the request and clears it in one step, so a wish to choose is used up by the first
    // link that asks for it.
    bool askRequested() override { return std::exchange(askNext, false); }
    void choose(const ChoiceRequest &request) override { asked.append(request); }
};
} // namespace

TEST_F(EngineTest, AsksWhenTheUserWantsToChooseAndTakesTheFallbacksRoadWhereNobodyCanBeAsked)
{
    store.setRules({rule(Kind::domain, "ruled.example", "ruled.Browser")});
    RecordingChooser chooser;
    QSignalSpy noFallback(&engine, &RulesEngine::noFallbackConfigured);
    // The rows build on each other: the third sets askNext, and the fourth opens the fallback only
    // if the third has used it up. Keep them in this order.
    const struct {
        const char *name;
        bool withChooser, fallbackAsk, askNext;
        QString fallback, link;
        QString decision, launched; // empty launched: nothing opened
        bool chosen;
    } cases[] = {
        {"no rule, ask every time", true, true, false, "fb", "https://other.example/", "No match, asking", "", true},
        {"a rule still wins over asking", true, true, false, "fb", "https://ruled.example/", "Matched rule -> ruled.Browser", "ruled.Browser", false},
        {"asked for, whatever the rules say", true, false, true, "fb", "https://ruled.example/", "Asked for this link", "", true},
        {"asking was for one link only", true, false, false, "fb", "https://other.example/", "Fallback -> fb", "fb", false},
        {"headless: the fallback", false, true, false, "fb", "https://other.example/", "Fallback -> fb", "fb", false},
        {"headless without a fallback: the notice", false, true, false, "", "https://other.example/", "No match and no fallback", "", false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // No chooser stands for running headless. Asking is then impossible, so the link takes the
        // fallback or, where there is none, the notice.
        engine.setChooser(row.withChooser ? &chooser : nullptr);
        store.setFallbackAsk(row.fallbackAsk);
        store.setFallbackBrowserID(row.fallback);
        if (row.askNext)
            chooser.askNext = true;
        // The chooser and the spy live through all rows, so each row looks at how much they have
        // grown.
        const qsizetype asked = chooser.asked.size();
        const qsizetype notices = noFallback.size();
        const QString launched = routeTo(row.link, {"com.x.Mail"});
        EXPECT_EQ(debug.lastEvent()->decision, row.decision);
        EXPECT_EQ(launched, row.launched);
        ASSERT_EQ(chooser.asked.size() - asked, row.chosen ? 1 : 0);
        if (row.chosen) {
            // The extra parentheses are for the preprocessor, which would otherwise split the
            // macro's arguments at the commas inside the braces. The list of targets is left
            // empty, because here the choice is not limited by a rule.
            EXPECT_EQ(chooser.asked.last(), (ChoiceRequest{row.link, {"com.x.Mail"}, {}}));
        }
        EXPECT_EQ(noFallback.size() - notices, row.decision == "No match and no fallback" ? 1 : 0);
    }
    EXPECT_FALSE(chooser.askNext);

    // The link's focus token goes to the chooser with it.
    engine.setChooser(&chooser);
    engine.route(link("https://other.example/t"), {}, QStringLiteral("token-1"));
    store.setFallbackAsk(true);
    engine.route(link("https://other.example/t"), {}, QStringLiteral("token-1"));
    EXPECT_EQ(chooser.asked.last().activationToken, "token-1");
}

TEST_F(EngineTest, ARuleThatAsksOffersItsTargetsOrOpensTheOneRunning)
{
    // A target is a browser with a profile and a private window, not a browser alone. The profile
    // here and the private flag of chromium below show whether these reach the chooser and the
    // launcher.
    const RuleTarget work{"firefox", "x7k2.Work"};
    const RuleTarget firefox{"firefox"};
    const RuleTarget chromium{"chromium", {}, true};
    const RuleTarget epiphany{"epiphany"};
    Rule asking = rule(Kind::domain, "meet.example", "firefox");
    asking.browserProfile = "x7k2.Work";
    // The rule's own target stands second in this list and is also given by the rule's browser and
    // profile. It must be offered first and only once, so the expected order is work, chromium,
    // epiphany.
    asking.askAmong = QList<RuleTarget>{chromium, work, epiphany};
    RecordingChooser chooser;
    QSet<QString> installed{"firefox", "chromium", "epiphany"};
    QSet<QString> running;
    // Both functions hold references to the sets, so changing a set in the loop is enough for the
    // engine to see the new state.
    engine.setInstalledCheck([&](const QString &id) { return installed.contains(id); });
    engine.setRunningApplications([&] { return running; });
    struct Case {
        const char *name;
        bool withChooser, preferRunning;
        QSet<QString> installed, running;
        QList<RuleTarget> offered; // empty: nothing asked
        RuleTarget opened;         // empty browser: nothing opened
        QString decision;
    };
    const QString asksAll = "Matched rule -> asking among firefox · x7k2.Work, chromium, epiphany";
    // What is not installed drops out first, and if one target is left it opens without a
    // question. Then, with preferRunning, exactly one running target opens: chromium beside mpv
    // counts as one, since mpv is no target, while chromium beside firefox makes two and leads to
    // the question. Without a chooser the rule's own target opens, though the record still says it
    // was asking.
    const Case cases[] = {
        {"asks among its targets, its own first", true, false, installed, {}, {work, chromium, epiphany}, {}, asksAll},
        {"headless: its own target", false, false, installed, {}, {}, work, asksAll},
        {"a running one is not preferred unless asked", true, false, installed, {"chromium"}, {work, chromium, epiphany}, {}, asksAll},
        {"the one running target opens", true, true, installed, {"chromium", "mpv"}, {}, chromium,
         "Matched rule -> chromium (the one running of those it asks among)"},
        {"also headless", false, true, installed, {"epiphany"}, {}, epiphany,
         "Matched rule -> epiphany (the one running of those it asks among)"},
        {"two running: asks", true, true, installed, {"chromium", "firefox"}, {work, chromium, epiphany}, {}, asksAll},
        {"none running: asks", true, true, installed, {"mpv"}, {work, chromium, epiphany}, {}, asksAll},
        {"what is not installed is not offered", true, false, {"firefox", "epiphany"}, {}, {work, epiphany}, {},
         "Matched rule -> asking among firefox · x7k2.Work, epiphany"},
        {"its own browser missing: the first installed one leads", true, false, {"chromium", "epiphany"}, {},
         {chromium, epiphany}, {}, "Matched rule -> asking among chromium, epiphany"},
        {"one left: it opens without asking", true, false, {"epiphany"}, {}, {}, epiphany, "Matched rule -> epiphany"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asking.preferRunning = c.preferRunning;
        store.setRules({asking});
        installed = c.installed;
        running = c.running;
        engine.setChooser(c.withChooser ? &chooser : nullptr);
        const qsizetype asked = chooser.asked.size();
        const qsizetype launched = launcher.launches.size();
        engine.route(link("https://meet.example/room"), {"com.x.Mail"}, "token-2");
        EXPECT_EQ(debug.lastEvent()->decision, c.decision);
        // Asking and opening exclude each other in these rows, so both counts are checked each
        // time, including the one that must not grow.
        if (c.offered.isEmpty()) {
            EXPECT_EQ(chooser.asked.size(), asked);
        } else {
            ASSERT_EQ(chooser.asked.size(), asked + 1);
            EXPECT_EQ(chooser.asked.last(),
                      (ChoiceRequest{"https://meet.example/room", {"com.x.Mail"}, "token-2", c.offered}));
        }
        if (c.opened.browserBundleID.isEmpty()) {
            EXPECT_EQ(launcher.launches.size(), launched);
        } else {
            ASSERT_EQ(launcher.launches.size(), launched + 1);
            const RecordingLauncher::Launch &launch = launcher.launches.last();
            EXPECT_EQ((RuleTarget{launch.bundleID, launch.profile, launch.privateWindow}), c.opened);
            // The focus token has to reach the launcher when no question is asked, just as it
            // reaches the chooser when one is.
            EXPECT_EQ(launch.activationToken, "token-2");
        }
    }
}

TEST_F(EngineTest, AnApplicationThatHandlesALinksOwnFormGetsItInThatForm)
{
    // Records whose schemes the engine asks about, so the test can also show when it does not ask.
    QStringList askedAbout;
    engine.setApplicationForms(AppLinks(), [&](const QString &id) {
        askedAbout << id;
        return id == "us.zoom.Zoom" ? QStringList{"zoommtg", "https"} : QStringList{"https"};
    });
    store.setRules({rule(Kind::domain, "zoom.us", "us.zoom.Zoom"), rule(Kind::contains, "spotify", "firefox")});
    struct Case {
        const char *link;
        const char *opened;
        QStringList asked; // whose schemes the engine asked for
    };
    // In the first row the number after "/j/" becomes confno and pwd is carried over. The pricing
    // page has no form of its own, so the application's schemes are not looked up at all. The
    // music link does have one, but firefox lists just https and gets the link as it is.
    const Case cases[] = {
        {"https://zoom.us/j/85012345678?pwd=abc", "zoommtg://zoom.us/join?action=join&confno=85012345678&pwd=abc", {"us.zoom.Zoom"}},
        {"https://zoom.us/pricing", "https://zoom.us/pricing", {}}, // not a meeting: the link itself, and nothing asked
        {"https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC", "https://open.spotify.com/track/4uLU6hMCjMI75M1A2tKUQC",
         {"firefox"}}, // a browser takes it as it is
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.link);
        askedAbout.clear();
        engine.route(link(c.link), {});
        ASSERT_FALSE(launcher.launches.isEmpty());
        EXPECT_EQ(launcher.launches.last().link, c.opened);
        EXPECT_EQ(askedAbout, c.asked);
        EXPECT_EQ(debug.lastEvent()->url, c.link) << "the record keeps the link the rules saw";
    }
    // A pick from the chooser goes the same way.
    engine.openChosen({"https://acme.zoom.us/j/1", "us.zoom.Zoom", {}});
    // The browser comes from the pick and no rule is needed: the rule above names the bare host,
    // which does not cover this subdomain. The subdomain is kept in the application's form, and a
    // link without pwd gets none.
    EXPECT_EQ(launcher.launches.last().link, "zoommtg://acme.zoom.us/join?action=join&confno=1");
}
