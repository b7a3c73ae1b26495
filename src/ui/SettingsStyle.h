#pragma once

#include "ui/PanelStyle.h"

#include <QColor>
#include <QFont>

#include <functional>

class QPalette;
class QWidget;

// The toolkit's named text styles, scaled from the application font so that they follow the
// user's font settings.
enum class TextStyle { body, headline, subheadline, caption, callout, title2 };
QFont styledFont(TextStyle style, const QFont &base);
// The body font's size in its monospaced design.
QFont monospacedFont(TextStyle style, const QFont &base);

// Foregrounds relative to the palette's text colour, so that light and dark themes both work.
enum class Tone { primary, secondary, tertiary, accent, purple, blue, red, white };
QColor toneColor(Tone tone, const QPalette &palette);
using PanelStyle::isDark;
using PanelStyle::withAlpha;

// Keeps some roles of a widget's palette derived from the palette it inherits, also when that
// changes later (a theme switch): `adjust` gets the widget's palette and the inherited one.
using PaletteAdjust = std::function<void(QPalette &own, const QPalette &inherited)>;
class PaletteFollower;
PaletteFollower *followPalette(QWidget *widget, PaletteAdjust adjust);
// Applies the adjustment again, for when what it depends on changed.
void reapply(PaletteFollower *follower);
