/*
 * Tries the named icon, then the generic one, then a transparent square, which is at least one
 * pixel a side because an empty pixmap would give a null icon.
 */
#include "ui/AppIcon.h"

#include <QDir>
#include <QPixmap>

#include <algorithm>

QIcon appIcon(const QString &named, const QString &generic, int size)
{
    QIcon icon;
    if (QDir::isAbsolutePath(named))
        icon = QIcon(named);
    else if (!named.isEmpty())
        icon = QIcon::fromTheme(named);
    if (icon.isNull() && !generic.isEmpty())
        icon = QIcon::fromTheme(generic);
    if (icon.isNull()) {
        QPixmap blank(std::max(size, 1), std::max(size, 1));
        blank.fill(Qt::transparent);
        icon = QIcon(blank);
    }
    return icon;
}
