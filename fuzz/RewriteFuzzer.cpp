// Arbitrary links through the link rewriter, with either switch and, now and then, a user list of
// wrappers and tracking parameters read from the input too: the result is the link as it came or
// an absolute link, each step starts where the one before ended, and rewriting the result again
// changes nothing.
#include "routing/LinkRewriter.h"

#include <cstdlib>

namespace {
void require(bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const LinkRewriter builtIn;

    // The first byte holds the switches and whether a user list comes first, up to a NUL.
    if (size < 1)
        return 0;
    const RewriteOptions options{bool(data[0] & 1), bool(data[0] & 2)};
    QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    std::optional<LinkRewriter> extended;
    if (data[0] & 4) {
        const qsizetype cut = rest.indexOf('\0');
        if (std::optional<RewriteData> user = RewriteData::fromJson(rest.left(cut < 0 ? rest.size() : cut))) {
            RewriteData combined = RewriteData::builtIn();
            combined.append(*user);
            extended.emplace(combined);
        }
        rest = cut < 0 ? QByteArray() : rest.mid(cut + 1);
    }
    const LinkRewriter &rewriter = extended ? *extended : builtIn;

    // A text that is no link never reaches the rewriter: every link in the program was parsed,
    // and what the rewriter keeps of one parses too without being parsed again. Parsing a
    // parsed link changes nothing.
    const std::optional<Link> link = Link::parse(QString::fromUtf8(rest));
    if (!link)
        return 0;
    const QString &text = link->text;
    const std::optional<Link> reparsed = Link::parse(text);
    require(reparsed && reparsed->text == text);
    const LinkRewriter::Result result = rewriter.rewrite(*link, options);

    if (result.steps.isEmpty()) {
        require(result.link.text == text);
    } else {
        require(Link::parse(result.link.text).has_value());
        require(result.link.text != text);
        require(result.steps.first().from == text && result.steps.last().to == result.link.text);
        for (qsizetype i = 1; i < result.steps.size(); ++i)
            require(result.steps[i].from == result.steps[i - 1].to);
    }
    require(options.unwrapLinks || options.removeTracking || result.steps.isEmpty());

    const LinkRewriter::Result again = rewriter.rewrite(result.link, options);
    require(again.steps.isEmpty() && again.link.text == result.link.text);
    return 0;
}
