#include "routing/LinkRewriter.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// "*" matches any run of characters, including none; every other character only itself.
bool globMatches(QStringView pattern, QStringView text)
{
    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

// The query's place in the link text: from after "?" up to "#" or the end. The text is taken as
// it came rather than from QUrl, which would re-encode it.
struct QueryRange {
    qsizetype begin = -1;
    qsizetype end = -1;

    static QueryRange of(const QString &text)
    {
        const qsizetype hash = text.indexOf(u'#');
        const qsizetype question = text.indexOf(u'?');
        if (question < 0 || (hash >= 0 && question > hash))
            return {};
        return {question + 1, hash < 0 ? text.size() : hash};
    }
    bool exists() const { return begin >= 0; }
};

// Calls `visit(piece, name)` for each "&"-separated piece of the query, in order, until it
// returns false.
template<typename Visit>
void forEachParameter(QStringView query, Visit visit)
{
    qsizetype start = 0;
    while (start <= query.size()) {
        qsizetype stop = query.indexOf(u'&', start);
        if (stop < 0)
            stop = query.size();
        const QStringView piece = query.sliced(start, stop - start);
        const qsizetype equals = piece.indexOf(u'=');
        if (!visit(piece, equals < 0 ? piece : piece.first(equals)))
            return;
        start = stop + 1;
    }
}

std::optional<QStringView> firstValue(QStringView query, const QString &name)
{
    std::optional<QStringView> value;
    forEachParameter(query, [&](QStringView piece, QStringView pieceName) {
        if (pieceName != name)
            return true;
        value = piece.sliced(std::min(pieceName.size() + 1, piece.size()));
        return false;
    });
    return value;
}

// One round of percent-decoding, as the redirect service itself does; "+" stays as it is, since
// a link's own "+" is more often left unescaped than a space is written as "+".
std::optional<QString> percentDecoded(QStringView value)
{
    const QByteArray bytes = QByteArray::fromPercentEncoding(value.toUtf8());
    // A byte-order mark is kept, so that it makes the text no link rather than vanish unseen.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<Link> webLink(const QString &text)
{
    std::optional<Link> link = Link::parse(text);
    if (!link || !isWeb(link->url) || link->url.host().isEmpty())
        return std::nullopt;
    return link;
}

} // namespace

LinkRewriter::LinkRewriter(const RewriteData &data) : m_wrappers(data.wrappers)
{
    for (qsizetype i = 0; i < m_wrappers.size(); ++i) {
        for (const QString &host : m_wrappers[i].hosts) {
            if (host.contains(u'*'))
                m_hostPatterns.append({host, i});
            else
                m_wrappersByHost[host].append(i);
        }
    }
    for (const QString &name : data.trackingParameters) {
        if (name.endsWith(u'*'))
            m_trackingPrefixes.append(name.chopped(1));
        else
            m_trackingNames.insert(name);
    }
}

LinkRewriter::Result LinkRewriter::rewrite(const Link &link, RewriteOptions options) const
{
    Result result{link, {}};
    if (options.unwrapLinks) {
        while (std::optional<Unwrapped> next = unwrap(result.link)) {
            if (result.steps.size() == kMaxUnwrapSteps) {
                result = {link, {}};
                break;
            }
            result.steps.append({RewriteStep::Kind::unwrapped, result.link.text, next->link.text,
                                 next->wrapper->name, result.link.url.host(), {}});
            result.link = std::move(next->link);
        }
    }
    if (options.removeTracking) {
        if (std::optional<RewriteStep> step = removeTracking(result.link))
            result.steps.append(std::move(*step));
    }
    return result;
}

QList<const RedirectWrapper *> LinkRewriter::wrappersOf(const Link &link) const
{
    if (!isWeb(link.url))
        return {};
    const QString host = link.url.host(QUrl::FullyEncoded);
    QList<qsizetype> indexes = m_wrappersByHost.value(host);
    for (const auto &[pattern, index] : m_hostPatterns) {
        if (globMatches(pattern, host))
            indexes.append(index);
    }
    if (indexes.isEmpty())
        return {};
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());

    QString path = link.url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    QList<const RedirectWrapper *> found;
    for (qsizetype index : indexes) {
        const RedirectWrapper &wrapper = m_wrappers[index];
        if (std::any_of(wrapper.paths.begin(), wrapper.paths.end(),
                        [&](const QString &pattern) { return globMatches(pattern, path); }))
            found.append(&wrapper);
    }
    return found;
}

std::optional<LinkRewriter::Unwrapped> LinkRewriter::unwrap(const Link &link) const
{
    const QueryRange range = QueryRange::of(link.text);
    if (!range.exists())
        return std::nullopt;
    const QStringView query = QStringView(link.text).sliced(range.begin, range.end - range.begin);
    for (const RedirectWrapper *wrapper : wrappersOf(link)) {
        for (const QString &parameter : wrapper->parameters) {
            const std::optional<QStringView> value = firstValue(query, parameter);
            if (!value)
                continue;
            std::optional<QString> text = percentDecoded(*value);
            if (!text)
                continue;
            // The browser keeps a fragment across a redirect that names none, and so does this.
            if (range.end < link.text.size() && !text->contains(u'#'))
                text->append(QStringView(link.text).sliced(range.end));
            if (std::optional<Link> inner = webLink(*text))
                return Unwrapped{std::move(*inner), wrapper};
        }
    }
    return std::nullopt;
}

bool LinkRewriter::isTracking(QStringView name) const
{
    if (m_trackingNames.contains(name.toString()))
        return true;
    return std::any_of(m_trackingPrefixes.begin(), m_trackingPrefixes.end(),
                       [&](const QString &prefix) { return name.startsWith(prefix); });
}

std::optional<RewriteStep> LinkRewriter::removeTracking(Link &link) const
{
    if (!isWeb(link.url))
        return std::nullopt;
    const QueryRange range = QueryRange::of(link.text);
    if (!range.exists())
        return std::nullopt;
    // A wrapper that could not be unwrapped keeps the parameter that carries its link, so that
    // the result is still the same wrapper and a second pass does the same.
    QStringList carriers;
    for (const RedirectWrapper *wrapper : wrappersOf(link))
        carriers.append(wrapper->parameters);

    const QStringView query = QStringView(link.text).sliced(range.begin, range.end - range.begin);
    QList<QStringView> kept;
    QStringList removed;
    forEachParameter(query, [&](QStringView piece, QStringView name) {
        if (!name.isEmpty() && isTracking(name) && !carriers.contains(name)) {
            if (!removed.contains(name))
                removed.append(name.toString());
        } else {
            kept.append(piece);
        }
        return true;
    });
    if (removed.isEmpty())
        return std::nullopt;

    QString text = link.text.first(range.begin - 1);
    for (qsizetype i = 0; i < kept.size(); ++i) {
        text += i == 0 ? u'?' : u'&';
        text += kept[i];
    }
    text += QStringView(link.text).sliced(range.end);
    std::optional<Link> result = Link::parse(text);
    if (!result)
        return std::nullopt;
    RewriteStep step{RewriteStep::Kind::trackingRemoved, link.text, text, {}, {}, removed};
    link = std::move(*result);
    return step;
}
