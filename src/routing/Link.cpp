#include "routing/Link.h"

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

} // namespace

std::optional<Link> Link::parse(const QString &arrived)
{
    const QString text = withAuthoritySlashes(arrived);
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return Link{text, url};
}

Link Link::fromLocalFile(const QString &absolutePath)
{
    const QUrl url = QUrl::fromLocalFile(absolutePath);
    return Link{url.toString(QUrl::FullyEncoded), url};
}
