#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

// The named text styles and colours of the panel, derived from the application's font and
// palette so that the panel follows the desktop's size and light or dark scheme. The named
// colours serve the settings window too, so both show the same green, purple, blue and red.
namespace PanelStyle {

enum class Text { body, bodySemibold, caption, caption2, ruleTitle, monospaced };
QFont font(Text style);

enum class Tint { green, orange, gray, blue, purple, red };
QColor tint(Tint tint, const QPalette &palette);

bool isDark(const QPalette &palette);
// `color` with its opacity multiplied by `alpha`.
QColor withAlpha(QColor color, qreal alpha);

QColor primary(const QPalette &palette);
QColor secondary(const QPalette &palette);
QColor separator(const QPalette &palette);

} // namespace PanelStyle
