/*
 * Fits a link and its place in the queue into the chooser's small labels. The link is split after
 * its host, and only the part behind it is shortened; when no host can be found in the text, the
 * whole link is elided in the middle.
 */
#include "menubar/ChooserTexts.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QUrl>

QString chooserLinkText(const QString &linkText, const QFontMetrics &metrics, int width)
{
    if (metrics.horizontalAdvance(linkText) <= width)
        return linkText;
    // The host as written in the link, in either of its forms; the text is cut after it.
    const QUrl url(linkText);
    const qsizetype schemeEnd = linkText.indexOf(QLatin1String("://"));
    qsizetype split = -1;
    for (const QString &host : {url.host(QUrl::FullyEncoded), url.host(QUrl::PrettyDecoded)}) {
        const qsizetype at = host.isEmpty() || schemeEnd < 0 ? -1 : linkText.indexOf(host, schemeEnd + 3, Qt::CaseInsensitive);
        if (at >= 0) {
            split = at + host.size();
            break;
        }
    }
    if (split < 0)
        return metrics.elidedText(linkText, Qt::ElideMiddle, width);
    const QString head = linkText.left(split);
    // What the head leaves over: 300 pixels with a head of 220 leave 80 for the path. With no room
    // beyond an ellipsis, the head gets just that and may run past `width`.
    const int rest = width - metrics.horizontalAdvance(head);
    if (rest <= metrics.horizontalAdvance(QChar(0x2026)))
        return head + QChar(0x2026);
    return head + metrics.elidedText(linkText.mid(split), Qt::ElideMiddle, rest);
}

QString chooserCountText(int position, int total)
{
    if (total <= 1)
        return {};
    return QCoreApplication::translate("ChooserWindow", "%1 of %2").arg(position).arg(total);
}
