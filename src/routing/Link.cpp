#include "routing/Link.h"

std::optional<Link> Link::parse(const QString &text)
{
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
