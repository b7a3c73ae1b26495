/*
 * Times the link rewriter on a wrapped link and on a plain one. Both benchmarks pass their input
 * and the expected text to one helper, which parses the link once outside the timing. After the
 * loop it rewrites once more and turns a wrong result into an error.
 */
#include "routing/LinkRewriter.h"

#include <benchmark/benchmark.h>

namespace {

// What a mail program protected by Safe Links hands over, with tracking inside the wrapped link.
const QString kSafeLink = QStringLiteral(
    "https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2Fzorvet%2Fpathwick%2Fissues%3Fq%3D"
    "is%253Aopen%26utm_source%3Dnewsletter%26utm_medium%3Demail&data=05%7C02%7Cme%40example.com%7C0b1c2d3e4f5a6b7c8d9e"
    "%7C72f988bf86f141af91ab2d7cd011db47%7C1%7C0%7C638400000000000000%7CUnknown%7CTWFpbGZsb3d8eyJWIjoiMC4wLjAwMDAifQ%3D"
    "%3D%7C0%7C%7C%7C&sdata=Zm9vYmFyYmF6cXV4Zm9vYmFyYmF6cXV4Zm9vYmFy%3D&reserved=0");
// A link no wrapper claims, with a query to look through.
const QString kPlainLink = QStringLiteral("https://www.example.org/docs/guide?lang=en&page=3&ref=mail#install");

void rewriteEach(benchmark::State &state, const QString &text, const QString &expected)
{
    const LinkRewriter rewriter;
    // Dereferenced unchecked, so a new sample text must be one that parses.
    const Link link = *Link::parse(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(rewriter.rewrite(link, {true, true}));
    if (rewriter.rewrite(link, {true, true}).link.text != expected)
        state.SkipWithError("the link was not rewritten as expected");
}

void BM_RewriteSafeLinks(benchmark::State &state)
{
    // Takes both steps: unwrapping decodes the url parameter once, so %253A becomes %3A, and then
    // both utm_ parameters go.
    rewriteEach(state, kSafeLink, QStringLiteral("https://github.com/zorvet/pathwick/issues?q=is%3Aopen"));
}
BENCHMARK(BM_RewriteSafeLinks)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RewritePlainLink(benchmark::State &state)
{
    // Nothing may change here: ref=mail and #install have to survive.
    rewriteEach(state, kPlainLink, kPlainLink);
}
BENCHMARK(BM_RewritePlainLink)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
