/*
 * Runs links through LinkRewriter and checks that redirect wrappers give way to the link they
 * carry and that listed tracking parameters disappear. Most tests are tables of rows handed to one
 * checking function, which parses the arrived text, rewrites it, compares text, URL and reported
 * steps, and feeds the result back in to show that rewriting is idempotent. Two tests call the
 * rewriter themselves: one compares the complete step records of a nested link, the other swaps
 * the default data for a hand-made wrapper.
 */
#include "routing/LinkRewriter.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// GoogleTest calls this when an assertion on a RewriteStep fails, in place of a raw byte dump. It
// is found by argument-dependent lookup, so it has to stay in the type's own namespace and not
// move into the unnamed one below.
void PrintTo(const RewriteStep &step, std::ostream *out)
{
    *out << (step.kind == RewriteStep::Kind::unwrapped ? "unwrapped " : "tracking removed ")
         << step.from.toStdString() << " -> " << step.to.toStdString() << " [" << step.wrapperName.toStdString()
         << ", " << step.host.toStdString() << ", " << step.removedParameters.join(u',').toStdString() << ']';
}

namespace {

// A text that does not parse is reported as a failure, yet the test goes on with a hand-built
// Link: GoogleTest's ASSERT macros cannot be used in a function that returns a value, and reading
// an empty optional would be undefined.
Link link(const QString &text)
{
    const std::optional<Link> parsed = Link::parse(text);
    EXPECT_TRUE(parsed) << text.toStdString();
    return parsed.value_or(Link{text, QUrl(text)});
}

// One step of Google's wrapping, escaped the way it does it.
QString googleWrapped(const QString &text)
{
    // toPercentEncoding() also escapes '&', '=', '?' and '%', so the inner link stays one
    // parameter value however often it is wrapped. Its ':' becomes %3A, and a second wrapping
    // turns that into %253A; each unwrapping step undoes one such layer.
    return QStringLiteral("https://www.google.com/url?q=") + QString::fromLatin1(QUrl::toPercentEncoding(text))
           + QStringLiteral("&sa=D");
}

// Rows are aggregate-initialised and may stop early: with two values the link is expected
// unchanged, and without a fourth only unwrapping is switched on.
struct Case {
    const char *name;
    QString arrived;
    QString expected = {}; // empty: the link stays as it arrived
    RewriteOptions options = {true, false};
};

// Rewrites every case, reports each row that goes wrong by its name, and checks that a second
// rewrite of the result changes nothing.
void check(const QList<Case> &cases)
{
    const LinkRewriter rewriter;
    for (const Case &row : cases) {
        const QString expected = row.expected.isEmpty() ? row.arrived : row.expected;
        const LinkRewriter::Result result = rewriter.rewrite(link(row.arrived), row.options);
        EXPECT_EQ(result.link.text, expected) << row.name;
        // Text and parsed URL are separate members and could drift apart, so both are compared.
        // StrictMode keeps QUrl from repairing a mistyped expectation.
        EXPECT_EQ(result.link.url.toString(), QUrl(expected, QUrl::StrictMode).toString()) << row.name;
        // Holds both ways: an unchanged link must report no steps, and a changed one at least one.
        EXPECT_EQ(result.steps.isEmpty(), expected == row.arrived) << row.name;
        // The result goes back in with the same options. A rewriter that stopped halfway through a
        // chain would be caught here, as the second call would unwrap further.
        const LinkRewriter::Result again = rewriter.rewrite(result.link, row.options);
        EXPECT_EQ(again.link.text, result.link.text) << row.name << ": a second rewrite changed it";
        EXPECT_TRUE(again.steps.isEmpty()) << row.name << ": a second rewrite took steps";
    }
}

} // namespace

TEST(LinkRewriter, UnwrapsTheKnownRedirectWrappers)
{
    // The wrapped value is decoded exactly once: in the first row q%3Dis%253Aopen becomes
    // q=is%3Aopen, so the escape that belongs to the target survives. The wrapper's other
    // parameters, such as data and sdata, go away with it. Where a wrapper has several possible
    // parameters, an empty one is passed over, as the row with an empty q before url shows.
    check({
        {"Safe Links",
         QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2Fzorvet%2Fpathwick"
                        "%2Fissues%3Fq%3Dis%253Aopen%26label%3Dbug&data=05%7C02%7Cme%40example.com%7C0b1c%7C0%7C0"
                        "%7C638400000000000000&sdata=Zm9vYmFy%3D&reserved=0"),
         QStringLiteral("https://github.com/zorvet/pathwick/issues?q=is%3Aopen&label=bug")},
        {"Safe Links, host in capitals and no path",
         QStringLiteral("https://NAM12.SAFELINKS.PROTECTION.OUTLOOK.COM?url=https%3A%2F%2Fexample.com%2F&data=x"),
         QStringLiteral("https://example.com/")},
        {"Teams Safe Links",
         QStringLiteral("https://statics.teams.cdn.office.net/evergreen-assets/safelinks/1/atp-safelinks.html"
                        "?url=https%3A%2F%2Fgithub.com%2Fzorvet&locale=en-us&dest=https%3A%2F%2Fteams.microsoft.com"),
         QStringLiteral("https://github.com/zorvet")},
        {"Google, q",
         QStringLiteral("https://www.google.com/url?q=https://example.com/docs/page%3Fid%3D7&sa=D&source=editors"
                        "&ust=1700000000000000&usg=AOvVaw0"),
         QStringLiteral("https://example.com/docs/page?id=7")},
        {"Google, empty q before url",
         QStringLiteral("https://www.google.com/url?sa=t&rct=j&q=&esrc=s&source=web&cd=&url=https%3A%2F%2Fen.wikipedia"
                        ".org%2Fwiki%2FRouting&usg=AOvVaw1"),
         QStringLiteral("https://en.wikipedia.org/wiki/Routing")},
        {"Facebook",
         QStringLiteral("https://l.facebook.com/l.php?u=https%3A%2F%2Fwww.example.org%2Fnews%3Fa%3D1%26b%3D2&h=AT0abc"),
         QStringLiteral("https://www.example.org/news?a=1&b=2")},
        {"a wrapped link without its slashes, as the browser would follow it",
         QStringLiteral("https://slack-redir.net/link?url=https%3Afoo.example%2Fa"), QStringLiteral("https://foo.example/a")},
        {"Slack", QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexample.com%2Fpath"),
         QStringLiteral("https://example.com/path")},
        {"Steam, url", QStringLiteral("https://steamcommunity.com/linkfilter/?url=https://store.example.com/app/1"),
         QStringLiteral("https://store.example.com/app/1")},
        {"Steam, u", QStringLiteral("https://steamcommunity.com/linkfilter/?u=https%3A%2F%2Fstore.example.com%2F"),
         QStringLiteral("https://store.example.com/")},
        {"YouTube",
         QStringLiteral("https://www.youtube.com/redirect?event=video_description&redir_token=QUFFLUhq&q=https%3A%2F%2F"
                        "example.com%2Fshop&v=dQw4w9WgXcQ"),
         QStringLiteral("https://example.com/shop")},
        {"plain http wrapper", QStringLiteral("http://slack-redir.net/link?url=http%3A%2F%2Fexample.com%2F"),
         QStringLiteral("http://example.com/")},
        {"escapes and letter case of the wrapped link kept",
         QStringLiteral("https://slack-redir.net/link?url=HTTPS%3A%2F%2FGitHub.com%2FA%2520B%3Fx%3D%252F"),
         QStringLiteral("HTTPS://GitHub.com/A%20B?x=%2F")},
        {"Safe Links around Google",
         QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=")
             + QString::fromLatin1(QUrl::toPercentEncoding(googleWrapped(QStringLiteral("https://github.com/a?b=c%2Fd"))))
             + QStringLiteral("&data=x&reserved=0"),
         QStringLiteral("https://github.com/a?b=c%2Fd")},
        {"five wrappers deep", [] {
             QString text = QStringLiteral("https://github.com/");
             // Wraps exactly kMaxUnwrapSteps times, the deepest chain that still has to come out
             // completely.
             for (int i = 0; i < LinkRewriter::kMaxUnwrapSteps; ++i)
                 text = googleWrapped(text);
             return text;
         }(), QStringLiteral("https://github.com/")},
        {"a fragment after an unescaped wrapped link goes with it, as across a redirect",
         QStringLiteral("https://www.google.com/url?q=https://example.com/page#section"),
         QStringLiteral("https://example.com/page#section")},
        {"the wrapped link's own fragment wins",
         QStringLiteral("https://www.google.com/url?q=https%3A%2F%2Fexample.com%2Fp%23inner#outer"),
         QStringLiteral("https://example.com/p#inner")},
    });
}

TEST(LinkRewriter, LeavesWhatIsNotAWrappedWebLink)
{
    const QString deep = [] {
        QString text = QStringLiteral("https://github.com/");
        // The <= adds one wrapper more than kMaxUnwrapSteps. The chain must then come back whole:
        // a partly unwrapped one would be unwrapped further by the second rewrite in check() and
        // so give a different result.
        for (int i = 0; i <= LinkRewriter::kMaxUnwrapSteps; ++i)
            text = googleWrapped(text);
        return text;
    }();
    // Rows without an expectation demand the arrived text and an empty step list. The javascript:
    // value inside two wrappers differs: the outer layer carries a web link and is removed,
    // turning %253A into %3A, while the inner wrapper stays because its own value is not a web
    // link.
    check({
        {"a value that is no link", QStringLiteral("https://www.google.com/url?q=hello+world&sa=D")},
        {"a javascript: value", QStringLiteral("https://slack-redir.net/link?url=javascript%3Aalert(document.cookie)")},
        {"a javascript: value in a wrapper of a wrapper",
         QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fslack-redir.net%2Flink%3Furl"
                        "%3Djavascript%253Aalert(1)&reserved=0"),
         QStringLiteral("https://slack-redir.net/link?url=javascript%3Aalert(1)")},
        {"a data: value", QStringLiteral("https://l.facebook.com/l.php?u=data%3Atext%2Fhtml%2C%3Cb%3Ehi")},
        {"a link without a host", QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2F%3Fq")},
        {"a relative value", QStringLiteral("https://slack-redir.net/link?url=%2Fpath%2Fonly")},
        {"a value that is not UTF-8", QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexample.com%2F%FF")},
        {"a byte-order mark before the link",
         QStringLiteral("https://slack-redir.net/link?url=%EF%BB%BFhttps%3A%2F%2Fexample.com%2F")},
        {"a value that is no valid link", QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexa%20mple.com%2F")},
        {"no value", QStringLiteral("https://slack-redir.net/link?url")},
        {"a lookalike host",
         QStringLiteral("https://safelinks.protection.outlook.com.example.net/?url=https%3A%2F%2Fgithub.com%2F")},
        {"the wrapper's host, another path", QStringLiteral("https://www.google.com/search?q=https%3A%2F%2Fgithub.com%2F")},
        {"the wrapper's parameter only in the fragment", QStringLiteral("https://slack-redir.net/link#url=https://a.example/")},
        {"a short link is not resolved", QStringLiteral("https://t.co/abc123")},
        {"a chain longer than unwrapping goes is left whole", deep},
        {"switched off", QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexample.com%2F"), {},
         {false, false}},
    });
}

TEST(LinkRewriter, RemovesOnlyTheListedTrackingParameters)
{
    const RewriteOptions both{true, true};
    // Removal cuts whole pieces out of the query and leaves the other bytes alone:
    // ?b=2&A=%41&gclid=x&a=1&&c loses gclid=x and one '&', while %41 is not decoded and the empty
    // piece inside '&&' stays. When no piece is left, the '?' goes as well, but the fragment
    // remains.
    check({
        {"others kept in order and bytes, fragment kept",
         QStringLiteral("https://example.com/a?utm_source=news&id=7&utm_medium=mail&x=%2Fy&fbclid=IwAR0#top"),
         QStringLiteral("https://example.com/a?id=7&x=%2Fy#top"), both},
        {"empty pieces and escapes of the rest as they came",
         QStringLiteral("https://example.com/?b=2&A=%41&gclid=x&a=1&&c"), QStringLiteral("https://example.com/?b=2&A=%41&a=1&&c"),
         both},
        {"all removed takes the question mark", QStringLiteral("https://example.com/p?msclkid=1&mc_eid=2&_hsenc=3#frag"),
         QStringLiteral("https://example.com/p#frag"), both},
        {"a listed name as a value stays", QStringLiteral("https://example.com/?q=utm_source&ref=fbclid"), {}, both},
        {"a name that merely begins like one stays", QStringLiteral("https://example.com/?utm=1&gclid_x=2"), {}, both},
        {"removed after unwrapping",
         QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fexample.com%2F%3Futm_campaign"
                        "%3Dspring%26id%3D1&reserved=0"),
         QStringLiteral("https://example.com/?id=1"), both},
        {"only tracking removal", QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexample.com%2F&utm_source=x"),
         QStringLiteral("https://slack-redir.net/link?url=https%3A%2F%2Fexample.com%2F"), {false, true}},
        {"switched off", QStringLiteral("https://example.com/?utm_source=news&id=7"), {}, {true, false}},
        {"not a web link", QStringLiteral("mailto:someone@example.com?subject=hi&utm_source=x"), {}, both},
    });
}

TEST(LinkRewriter, ReportsEachStep)
{
    const LinkRewriter rewriter;
    const QString inner = googleWrapped(QStringLiteral("https://github.com/?igshid=1&a=2"));
    const QString arrived = QStringLiteral("https://eur01.safelinks.protection.outlook.com/?url=")
                            + QString::fromLatin1(QUrl::toPercentEncoding(inner)) + QStringLiteral("&reserved=0");
    const LinkRewriter::Result result = rewriter.rewrite(link(arrived), {true, true});
    using Kind = RewriteStep::Kind;
    // Each step starts from the text the one before it produced, and tracking removal comes last,
    // on the fully unwrapped link. An unwrapping step names its wrapper and host and lists no
    // parameters; the removal step has it the other way round.
    const QList<RewriteStep> expected{
        {Kind::unwrapped, arrived, inner, QStringLiteral("Microsoft Safe Links"),
         QStringLiteral("eur01.safelinks.protection.outlook.com"), {}},
        {Kind::unwrapped, inner, QStringLiteral("https://github.com/?igshid=1&a=2"), QStringLiteral("Google"),
         QStringLiteral("www.google.com"), {}},
        {Kind::trackingRemoved, QStringLiteral("https://github.com/?igshid=1&a=2"), QStringLiteral("https://github.com/?a=2"),
         {}, {}, {QStringLiteral("igshid")}},
    };
    // Fatal on purpose: with fewer steps than expected, the loop below would index past the end of
    // the list.
    ASSERT_EQ(result.steps.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(result.steps[i], expected[i]) << "step " << i;
}

TEST(LinkRewriter, AWrapperThatCannotBeUnwrappedKeepsTheParameterCarryingItsLink)
{
    // Should a wrapper carry its link in a parameter that is also listed as tracking, the link
    // must stay the wrapper it was, or a second pass would give a different result.
    RewriteData data;
    data.wrappers = {{QStringLiteral("Odd"), {QStringLiteral("go.example")}, {QStringLiteral("/")}, {QStringLiteral("utm_link")}}};
    // The pattern covers utm_link as well as utm_source, which creates the conflict under test.
    data.trackingParameters = {QStringLiteral("utm_*")};
    const LinkRewriter rewriter(data);
    // The value nolink is no web link, so the wrapper cannot be unwrapped and tracking removal
    // works on the wrapper itself: utm_source goes, utm_link stays.
    const LinkRewriter::Result result =
        rewriter.rewrite(link(QStringLiteral("https://go.example/?utm_link=nolink&utm_source=x")), {true, true});
    EXPECT_EQ(result.link.text, QStringLiteral("https://go.example/?utm_link=nolink"));
}
