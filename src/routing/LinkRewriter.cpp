#include "routing/LinkRewriter.h"

#include "routing/LinkText.h"

#include <QSet>
#include <QStringDecoder>

#include <algorithm>

namespace {
using namespace LinkText;

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

bool isWeb(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// One round of percent-decoding, as the redirect service itself does; "+" stays as it is, since
// a link's own "+" is more often left unescaped than a space is written as "+".
std::optional<QString> percentDecoded(QStringView value)
{
    // Nearly every wrapped link decodes to ASCII, which needs no UTF-8 decoder and no copies.
    QString ascii(value.size(), Qt::Uninitialized);
    QChar *out = ascii.data();
    qsizetype length = 0;
    bool onlyAscii = true;
    for (qsizetype i = 0; i < value.size() && onlyAscii; ++i) {
        QChar c = value[i];
        if (c == u'%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
            c = QChar(char16_t(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2])));
            i += 2;
        }
        onlyAscii = c.unicode() < 0x80;
        out[length++] = c;
    }
    if (onlyAscii) {
        ascii.truncate(length);
        return ascii;
    }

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
                m_hostPatterns.append({host, host.sliced(host.lastIndexOf(u'*') + 1), i});
            else
                m_wrappersByHost[host].append(i);
        }
    }
    for (const QString &name : data.trackingParameters) {
        if (name.endsWith(u'*'))
            m_trackingPrefixes.append(name.chopped(1));
        else
            m_trackingNames.insert(std::u16string(reinterpret_cast<const char16_t *>(name.utf16()), size_t(name.size())));
    }
}

LinkRewriter::Result LinkRewriter::rewrite(const Link &link, RewriteOptions options) const
{
    Result result{link, {}};
    Wrappers wrappers = wrappersOf(link);
    if (options.unwrapLinks) {
        while (std::optional<Unwrapped> next = unwrap(result.link, wrappers)) {
            if (result.steps.size() == kMaxUnwrapSteps) {
                result = {link, {}};
                wrappers = wrappersOf(link);
                break;
            }
            if (result.steps.isEmpty())
                result.steps.reserve(3);
            result.steps.append({RewriteStep::Kind::unwrapped, result.link.text, next->link.text,
                                 next->wrapper->name, result.link.url.host(), {}});
            result.link = std::move(next->link);
            wrappers = wrappersOf(result.link);
        }
    }
    if (options.removeTracking) {
        if (std::optional<RewriteStep> step = removeTracking(result.link, wrappers))
            result.steps.append(std::move(*step));
    }
    return result;
}

LinkRewriter::Wrappers LinkRewriter::wrappersOf(const Link &link) const
{
    if (!isWeb(link.url))
        return {};
    // The wrappers' hosts are ASCII. Asking for the xn-- form of every host costs more than the
    // rest of the rewriting, so only an international one is asked for it.
    QString host = link.url.host();
    if (!isAscii(host))
        host = link.url.host(QUrl::FullyEncoded);
    QVarLengthArray<qsizetype, 4> indexes;
    if (const auto exact = m_wrappersByHost.constFind(host); exact != m_wrappersByHost.cend())
        indexes.append(exact->constData(), exact->size());
    for (const HostPattern &pattern : m_hostPatterns) {
        if (host.endsWith(pattern.tail) && globMatches(pattern.text, host))
            indexes.append(pattern.wrapper);
    }
    if (indexes.isEmpty())
        return {};
    std::sort(indexes.begin(), indexes.end());

    QStringView path = rawPath(link.text);
    if (path.isEmpty())
        path = u"/";
    Wrappers found;
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        if (i > 0 && indexes[i] == indexes[i - 1])
            continue;
        const RedirectWrapper &wrapper = m_wrappers[indexes[i]];
        if (std::any_of(wrapper.paths.begin(), wrapper.paths.end(),
                        [&](const QString &pattern) { return globMatches(pattern, path); }))
            found.append(&wrapper);
    }
    return found;
}

std::optional<LinkRewriter::Unwrapped> LinkRewriter::unwrap(const Link &link, const Wrappers &wrappers) const
{
    if (wrappers.isEmpty())
        return std::nullopt;
    const QueryRange range = QueryRange::of(link.text);
    if (!range.exists())
        return std::nullopt;
    const QStringView query = QStringView(link.text).sliced(range.begin, range.end - range.begin);
    for (const RedirectWrapper *wrapper : wrappers) {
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
    if (m_trackingNames.contains(std::u16string_view(name.utf16(), size_t(name.size()))))
        return true;
    return std::any_of(m_trackingPrefixes.begin(), m_trackingPrefixes.end(),
                       [&](const QString &prefix) { return name.startsWith(prefix); });
}

std::optional<RewriteStep> LinkRewriter::removeTracking(Link &link, const Wrappers &wrappers) const
{
    if (!isWeb(link.url))
        return std::nullopt;
    const QueryRange range = QueryRange::of(link.text);
    if (!range.exists())
        return std::nullopt;
    // A wrapper that could not be unwrapped keeps the parameter that carries its link, so that
    // the result is still the same wrapper and a second pass does the same.
    QStringList carriers;
    for (const RedirectWrapper *wrapper : wrappers)
        carriers.append(wrapper->parameters);

    const QStringView query = QStringView(link.text).sliced(range.begin, range.end - range.begin);
    // The kept pieces are joined again only from the first removed one on; most links carry
    // nothing to remove, and for them nothing is built.
    QString rest;
    bool keptAny = false;
    QList<QStringView> removed;
    // A few names are looked for in the list; a link with thousands of them gets a set, so that it
    // costs no more than its length.
    QSet<QStringView> named;
    const auto seen = [&](QStringView name) {
        if (named.isEmpty() && removed.size() < 16)
            return removed.contains(name);
        if (named.isEmpty())
            named = QSet<QStringView>(removed.begin(), removed.end());
        return named.contains(name);
    };
    forEachParameter(query, [&](QStringView piece, QStringView name) {
        const bool removes = !name.isEmpty() && isTracking(name) && !carriers.contains(name);
        if (removes && removed.isEmpty()) {
            const qsizetype at = piece.data() - query.data();
            keptAny = at > 0;
            rest.reserve(query.size());
            rest += query.first(std::max<qsizetype>(at - 1, 0));
        }
        if (removes) {
            if (!seen(name)) {
                if (!named.isEmpty())
                    named.insert(name);
                removed.append(name);
            }
        } else if (!removed.isEmpty()) {
            if (keptAny)
                rest += u'&';
            rest += piece;
            keptAny = true;
        }
        return true;
    });
    if (removed.isEmpty())
        return std::nullopt;
    if (!keptAny)
        rest = QString(); // so that the "?" goes too

    // Only whole pieces of a query that parsed go, so what is left parses too; setting just the
    // query is far cheaper than parsing the whole link again.
    QUrl url = link.url;
    url.setQuery(rest, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    QString text = link.text.first(range.begin - 1);
    if (keptAny)
        text += u'?' + rest;
    text += QStringView(link.text).sliced(range.end);
    QStringList names;
    names.reserve(removed.size());
    for (QStringView name : removed)
        names.append(name.toString());
    RewriteStep step{RewriteStep::Kind::trackingRemoved, link.text, text, {}, {}, std::move(names)};
    link = Link{std::move(text), std::move(url)};
    return step;
}
