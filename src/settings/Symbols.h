#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

// The symbols the settings window draws, each a silhouette tinted at drawing time.
enum class Symbol {
    arrowTriangleBranch,
    appBadge,
    line3Horizontal,
    plusCircleFill,
    pencilCircleFill,
    plus,
    minus,
};

// `size` in device-independent pixels; the pixmap is drawn for `devicePixelRatio`.
QPixmap symbolPixmap(Symbol symbol, int size, const QColor &color, qreal devicePixelRatio = 1.0);
QIcon symbolIcon(Symbol symbol, int size, const QColor &color);
