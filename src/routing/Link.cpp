#include "routing/Link.h"

#include <algorithm>

namespace {

// The schemes whose links always have a host; browsers read any run of slashes or backslashes
// after their colon, none included, as the two slashes before it.
bool hasSpecialAuthority(QStringView scheme)
{
    for (const QLatin1String special : {QLatin1String("http"), QLatin1String("https"), QLatin1String("ftp"),
                                        QLatin1String("ws"), QLatin1String("wss")}) {
        if (scheme.compare(special, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// "https:host/", "https:/host/" or "https:\\host/" as "https://host/", as a browser reads it.
QString withAuthoritySlashes(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0 || !hasSpecialAuthority(QStringView(text).left(colon)))
        return text;
    qsizetype rest = colon + 1;
    while (rest < text.size() && (text[rest] == u'/' || text[rest] == u'\\'))
        ++rest;
    const bool asWritten = rest == colon + 3 && text[colon + 1] == u'/' && text[colon + 2] == u'/';
    if (asWritten || rest == text.size())
        return text;
    return text.left(colon) + QStringLiteral("://") + text.mid(rest);
}


bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The ASCII characters a browser percent-encodes in a link it is given: controls, the space and
// the few that may not stand in a URL as they are. Other scripts are left alone, as Qt and every
// browser take them.
bool mustEncode(QChar c)
{
    static const QString unsafe = QStringLiteral(" \"<>^`{|}");
    return c.unicode() < 0x20 || c.unicode() == 0x7F || unsafe.contains(c);
}

bool isEscape(const QString &text, qsizetype i)
{
    return i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2]);
}

void appendEscape(QString &to, QChar c)
{
    to += u'%';
    to += QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
}

// The text without what a browser drops: blanks and controls at either end, tabs and line breaks
// anywhere.
QString trimmed(const QString &text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    QString out = text.mid(start, end - start);
    out.removeIf([](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r'; });
    return out;
}

// Where the host of a link with an authority ("scheme://[userinfo@]host[:port]") lies; an empty
// span when it has none.
std::pair<qsizetype, qsizetype> hostSpan(const QString &text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0 || !QStringView(text).sliced(colon + 1).startsWith(u"//"))
        return {0, 0};
    const qsizetype begin = colon + 3;
    qsizetype end = begin;
    while (end < text.size() && text[end] != u'/' && text[end] != u'?' && text[end] != u'#')
        ++end;
    const qsizetype at = text.lastIndexOf(u'@', end - 1);
    const qsizetype hostBegin = at >= begin ? at + 1 : begin;
    if (hostBegin < end && text[hostBegin] == u'[') {
        const qsizetype close = text.indexOf(u']', hostBegin);
        return {hostBegin, close >= 0 && close < end ? close + 1 : end};
    }
    const qsizetype port = text.indexOf(u':', hostBegin);
    return {hostBegin, port >= 0 && port < end ? port : end};
}

// The host with its escapes undone, as a browser reads "example%2Ecom"; as it stands when they do
// not make text.
QString decodedHost(QStringView host)
{
    if (!host.contains(u'%'))
        return host.toString();
    const QByteArray bytes = QByteArray::fromPercentEncoding(host.toUtf8());
    const QString decoded = QString::fromUtf8(bytes);
    // A browser refuses a host whose escapes stand for what a host cannot hold ("a%2Fb"), rather
    // than read it as the end of the host.
    static const QString forbidden = QStringLiteral(" #%/:<>?@[\\]^|");
    const bool hostOnly = std::none_of(decoded.begin(), decoded.end(), [](QChar c) {
        return c.unicode() < 0x20 || c.unicode() == 0x7F || forbidden.contains(c);
    });
    return decoded.toUtf8() == bytes && hostOnly ? decoded : host.toString();
}

bool needsEncoding(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c == u'%' || mustEncode(c); });
}

// `text` percent-encoded where a browser would encode it; escapes already in it stay as they are.
QString encoded(const QString &text)
{
    const auto [hostBegin, hostEnd] = hostSpan(text);
    QString out;
    out.reserve(text.size() + 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i == hostBegin && hostEnd > hostBegin) {
            out += decodedHost(QStringView(text).sliced(hostBegin, hostEnd - hostBegin));
            i = hostEnd - 1;
            continue;
        }
        const QChar c = text[i];
        if ((c == u'%' && !isEscape(text, i)) || mustEncode(c))
            appendEscape(out, c);
        else
            out += c;
    }
    return out;
}

std::optional<Link> strict(const QString &text, const QString &parsed)
{
    QUrl url(parsed, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return Link{text, url};
}

// Browsers take host labels longer than the 63 characters DNS allows, which Qt refuses along
// with the whole link. Such a link is still a link: it is parsed without its host, which no
// Domain rule can then match, and opened as it is.
std::optional<Link> withOverlongHost(const QString &text)
{
    const auto [begin, end] = hostSpan(text);
    if (end <= begin)
        return std::nullopt;
    for (qsizetype i = begin; i < end; ++i) {
        const QChar c = text[i];
        if (!(c.isDigit() || (c.unicode() < 0x80 && c.isLetter()) || c == u'-' || c == u'.' || c == u'_'))
            return std::nullopt;
    }
    return strict(text, text.left(begin) + text.sliced(end));
}

} // namespace

std::optional<Link> Link::parse(const QString &arrived)
{
    QString text = withAuthoritySlashes(trimmed(arrived));
    if (needsEncoding(text))
        text = encoded(text);
    if (std::optional<Link> link = strict(text, text))
        return link;
    return withOverlongHost(text);
}

QString Link::printable(const QString &text)
{
    static constexpr qsizetype kLongest = 2000;
    QString out;
    for (QChar c : QStringView(text).left(kLongest)) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            appendEscape(out, c);
        else
            out += c;
    }
    if (text.size() > kLongest)
        out += QStringLiteral("…");
    return out;
}

Link Link::fromLocalFile(const QString &absolutePath)
{
    const QUrl url = QUrl::fromLocalFile(absolutePath);
    return Link{url.toString(QUrl::FullyEncoded), url};
}

QString Link::matchedHost(const QUrl &url)
{
    QString host = url.host();
    if (host.endsWith(u'.'))
        host.chop(1);
    return host;
}

namespace {

// A path segment with its percent-encoded dots read as dots, as browsers do for these segments.
QString dotsDecoded(QStringView segment)
{
    QString decoded = segment.toString();
    decoded.replace(QLatin1String("%2e"), QLatin1String("."), Qt::CaseInsensitive);
    return decoded;
}

// Where the first of `characters` stands in `text` from `from` on; the end when none does.
qsizetype firstOf(const QString &text, QStringView characters, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (characters.contains(text[i]))
            return i;
    }
    return text.size();
}

} // namespace

QString Link::withoutDotSegments(const QString &text)
{
    qsizetype start = text.indexOf(u':');
    if (start < 0)
        return text;
    ++start;
    if (QStringView(text).sliced(start).startsWith(u"//")) {
        start = firstOf(text, u"/?#", start + 2);
        if (start == text.size())
            return text;
    }
    // A path without its leading slash ("mailto:a@b") has no segments to resolve.
    if (start >= text.size() || text[start] != u'/')
        return text;
    const qsizetype end = firstOf(text, u"?#", start);
    const QList<QStringView> segments = QStringView(text).sliced(start + 1, end - start - 1).split(u'/');
    QStringList kept;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const bool last = i == segments.size() - 1;
        const QString dots = dotsDecoded(segments[i]);
        if (dots == u"." || dots == u"..") {
            if (dots == u".." && !kept.isEmpty())
                kept.removeLast();
            // "/a/b/.." is the folder "/a/", with its slash.
            if (last)
                kept.append(QString());
            continue;
        }
        kept.append(segments[i].toString());
    }
    return text.left(start) + u'/' + kept.join(u'/') + text.sliced(end);
}
