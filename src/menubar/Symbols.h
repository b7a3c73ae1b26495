#pragma once

#include <QColor>
#include <QIcon>

#include <optional>

// The symbols the tray and its panel show, named after the symbol names they stand for.
enum class Symbol { arrowTriangleBranch, exclamationmarkTriangleFill, gearshape, power, appBadge };

// The icon theme's icon for the symbol when the current theme has one; otherwise our own drawing,
// in `fallbackTint` when one is given. Our drawings are monochrome and marked as masks, so that
// hosts that tint templates may do so.
QIcon themedSymbol(Symbol symbol, std::optional<QColor> tint = std::nullopt);
// Always our own drawing, in `tint` when one is given: for places that colour the symbol.
QIcon drawnSymbol(Symbol symbol, std::optional<QColor> tint = std::nullopt);
