/*
 * Derives fonts and colours from the application font and a given palette. Nothing is cached: each
 * call computes its result afresh, so a caller that keeps a font or colour must ask again after a
 * theme or font change.
 */
#include "ui/PanelStyle.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>

namespace PanelStyle {

namespace {

// The panel's sizes are given against a body text of 13; other sizes keep that proportion to
// the desktop's own body font, but never fall below what stays readable.
constexpr qreal kBodyReference = 13.0;
constexpr qreal kSmallestPoints = 7.0;

QFont scaled(QFont font, qreal referenceSize)
{
    // A font sized in pixels reports -1 points; 10 then stands in as the body size.
    const qreal body = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    // With a 10 point body, reference 12 gives about 9.2. With a 9 point body, reference 10 would
    // give 6.9 and is raised to 7.
    font.setPointSizeF(std::max(kSmallestPoints, body * referenceSize / kBodyReference));
    return font;
}

} // namespace

bool isDark(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Multiplied, not set: a colour already at 0.5 with alpha 0.5 ends at 0.25.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QFont font(Text style)
{
    const QFont body = QApplication::font();
    switch (style) {
    case Text::body:
        return body;
    case Text::bodySemibold: {
        QFont font = body;
        font.setWeight(QFont::DemiBold);
        return font;
    }
    case Text::caption:
    case Text::caption2:
        return scaled(body, 10);
    case Text::ruleTitle:
        return scaled(body, 12);
    case Text::monospaced: {
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The family comes from the system's fixed font, but the size follows the body font, so
        // both scale together.
        font.setPointSizeF(scaled(body, 11).pointSizeF());
        return font;
    }
    }
    return body;
}

QColor tint(Tint tint, const QPalette &palette)
{
    const bool dark = isDark(palette);
    switch (tint) {
    case Tint::green:
        return dark ? QColor(48, 209, 88) : QColor(40, 180, 70);
    case Tint::orange:
        return dark ? QColor(255, 159, 10) : QColor(245, 140, 0);
    case Tint::gray:
        return dark ? QColor(152, 152, 157) : QColor(142, 142, 147);
    case Tint::blue:
        return dark ? QColor(10, 132, 255) : QColor(0, 122, 255);
    case Tint::purple:
        return dark ? QColor(191, 90, 242) : QColor(165, 70, 215);
    case Tint::red:
        return dark ? QColor(255, 91, 80) : QColor(215, 38, 30);
    }
    return palette.color(QPalette::WindowText);
}

QColor primary(const QPalette &palette)
{
    return palette.color(QPalette::WindowText);
}

QColor secondary(const QPalette &palette)
{
    // Text on a dark window gets slightly more opacity than on a light one.
    return withAlpha(palette.color(QPalette::WindowText), isDark(palette) ? 0.55 : 0.5);
}

QColor separator(const QPalette &palette)
{
    return withAlpha(palette.color(QPalette::WindowText), isDark(palette) ? 0.16 : 0.12);
}

} // namespace PanelStyle
