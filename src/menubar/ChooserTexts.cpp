#include "menubar/ChooserTexts.h"

#include "routing/Site.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QUrl>

namespace {

const QChar kEllipsis(0x2026);

// A host too wide for the line between `front` and `back`: its start gives way, a label at a
// time, and its end stays: at least the registrable domain, which says whose site it is,
// whatever a phisher put before it.
QString hostEnd(const QString &front, const QString &host, const QString &back, const QFontMetrics &metrics, int width)
{
    QString kept = registrableDomain(host);
    if (kept.isEmpty())
        kept = host.mid(host.lastIndexOf(u'.') + 1);
    const QStringList before = host.left(host.size() - kept.size()).split(u'.', Qt::SkipEmptyParts);
    for (qsizetype i = before.size() - 1; i >= 0; --i) {
        const QString longer = before.at(i) + u'.' + kept;
        if (metrics.horizontalAdvance(front + longer + back) > width)
            break;
        kept = longer;
    }
    return front + kept + back;
}

} // namespace

namespace {

struct HostSpan {
    qsizetype schemeEnd = -1;
    qsizetype start = -1;
    qsizetype end = -1;
};

// Where the host stands in the link as written, in either of its forms.
HostSpan hostSpan(const QString &linkText)
{
    HostSpan span;
    const QUrl url(linkText);
    span.schemeEnd = linkText.indexOf(QLatin1String("://"));
    for (const QString &host : {url.host(QUrl::FullyEncoded), url.host(QUrl::PrettyDecoded)}) {
        const qsizetype at = host.isEmpty() || span.schemeEnd < 0 ? -1 : linkText.indexOf(host, span.schemeEnd + 3, Qt::CaseInsensitive);
        if (at >= 0) {
            span.start = at;
            span.end = at + host.size();
            break;
        }
    }
    return span;
}

} // namespace

QString chooserLinkHead(const QString &linkText)
{
    const HostSpan span = hostSpan(linkText);
    return span.end < 0 ? linkText : linkText.left(span.end);
}

QString chooserLinkText(const QString &linkText, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(linkText) <= width)
        return linkText;
    // The text is cut after the host.
    const HostSpan span = hostSpan(linkText);
    if (span.end < 0)
        return metrics.elidedText(linkText, Qt::ElideMiddle, width);
    const QString head = linkText.left(span.end);
    const int rest = width - metrics.horizontalAdvance(head);
    if (rest < metrics.horizontalAdvance(kEllipsis))
    {
        // The scheme stays in front; userinfo and what follows the host are left to the tooltip.
        const QString after = linkText.mid(span.end);
        return hostEnd(linkText.left(span.schemeEnd + 3) + kEllipsis, linkText.mid(span.start, span.end - span.start),
                       after.size() > 1 ? QString(kEllipsis) : after, metrics, width);
    }
    return head + metrics.elidedText(linkText.mid(span.end), Qt::ElideMiddle, rest);
}

QString chooserHostText(const QString &host, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(host) <= width)
        return host;
    return hostEnd(QString(kEllipsis), host, QString(), metrics, width);
}

QString chooserCountText(int position, int total)
{
    if (total <= 1)
        return {};
    return QCoreApplication::translate("ChooserWindow", "%1 of %2").arg(position).arg(total);
}
