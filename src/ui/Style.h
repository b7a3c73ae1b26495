#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QRectF;

// The named text styles and colours of the tray's panel and the settings window, derived from
// the application's font and palette so that both follow the desktop's font size and its light or
// dark scheme, and show the same greys, greens and reds.
namespace Style {

// Sizes are set against a body text of 13 points, as the platform's named styles are; other body
// sizes keep the proportion, but nothing falls below what stays readable.
enum class Text {
    body,         // 13
    bodySemibold, // 13, semibold
    callout,      // 13
    subheadline,  // 13
    headline,     // 14, bold
    caption,      // 12
    footnote,     // 11
    caption2,     // 10
    ruleTitle,    // 12
    title2,       // 18
};
QFont font(Text style);
// How much larger than the 9 points that the fixed drawings (switches, handles, marks) were made
// for `font` is; never below 1. Such drawings multiply their sizes by it, so that they grow with
// the text beside them.
qreal fontGrowth(const QFont &font);
// The style's size in the fixed-pitch font.
QFont monospaced(Text style);

// Foregrounds relative to the palette's text colour, the palette's accent, and fixed tints with
// a light and a dark variant.
enum class Tone { primary, secondary, tertiary, separator, accent, green, orange, gray, blue, purple, red };
QColor color(Tone tone, const QPalette &palette);

// How opaque the text colour is for the secondary tone.
inline constexpr qreal kSecondaryOpacity = 0.62;

bool isDark(const QPalette &palette);
// `color` with its opacity multiplied by `alpha`.
QColor withAlpha(QColor color, qreal alpha);

// The keyboard focus mark of Pathwick's own controls: a ring in the accent colour just outside
// `rect`, which shows on light and dark backgrounds and beside a selected (accent) segment.
void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QPalette &palette);
// The same ring in `color`, for a mark drawn over an accent fill.
void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &color);

} // namespace Style
