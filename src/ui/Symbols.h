#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>

// The symbols the tray, its panel and the settings window show, named after the symbol names
// they stand for. Each maps, in one table, to icon-theme names and to a drawing of our own.
enum class Symbol {
    arrowTriangleBranch,
    exclamationmarkTriangleFill,
    gearshape,
    power,
    appBadge,
    line3Horizontal,
    plusCircleFill,
    pencilCircleFill,
    plus,
    minus,
    checkmark,
    lockFill,
};

// What the symbol shows, in the user's language, for those who cannot see it ("Warning").
QString symbolName(Symbol symbol);

// The icon theme's icon for the symbol when the current theme has one; otherwise our own drawing,
// in `fallbackTint` when one is given. Our drawings are monochrome and marked as masks, so that
// hosts that tint templates may do so.
QIcon themedSymbol(Symbol symbol, std::optional<QColor> tint = std::nullopt);
// Always our own drawing, in `tint` when one is given: for places that colour the symbol.
QIcon drawnSymbol(Symbol symbol, std::optional<QColor> tint = std::nullopt);

// The symbol's shape (the theme's icon when it has one, else our drawing) filled with `color`.
// `size` in device-independent pixels; the pixmap is drawn for `devicePixelRatio`.
QPixmap symbolPixmap(Symbol symbol, int size, const QColor &color, qreal devicePixelRatio = 1.0);
QIcon symbolIcon(Symbol symbol, int size, const QColor &color);
