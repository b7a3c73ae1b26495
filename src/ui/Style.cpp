/*
 * Turns a named text style into a font and a tone into a colour, working from the application's
 * current font and the palette passed in. Nothing is cached, so a changed font or scheme shows at
 * the next call. Both font functions share one scaling step, and the tones either fade the
 * palette's text colour, take its highlight or pick a fixed tint by scheme.
 */
#include "ui/Style.h"

#include <QPainter>
#include <QPen>

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>

namespace Style {

namespace {

constexpr qreal kBodyReference = 13.0;
constexpr qreal kSmallestPoints = 7.0;
constexpr qreal kTertiaryOpacity = 0.36;
constexpr qreal kSeparatorOpacity = 0.14;

qreal referenceSize(Text style)
{
    switch (style) {
    case Text::body:
    case Text::bodySemibold:
    case Text::callout:
    case Text::subheadline:
        return 13;
    case Text::headline:
        return 14;
    case Text::caption:
    case Text::ruleTitle:
        return 12;
    case Text::footnote:
        return 11;
    case Text::caption2:
        return 10;
    case Text::title2:
        return 18;
    }
    return kBodyReference;
}

QFont sized(QFont font, Text style)
{
    const QFont body = QApplication::font();
    // A font set in pixels reports -1 points, so 10 stands in for it.
    const qreal bodySize = body.pointSizeF() > 0 ? body.pointSizeF() : 10.0;
    // With a 10-point application font, title2 becomes 10 * 18 / 13, about 13.8 points. With an
    // 8-point one, caption2 would be 6.2 and is raised to 7.
    font.setPointSizeF(std::max(kSmallestPoints, bodySize * referenceSize(style) / kBodyReference));
    return font;
}

} // namespace

QFont font(Text style)
{
    QFont font = sized(QApplication::font(), style);
    if (style == Text::bodySemibold)
        font.setWeight(QFont::DemiBold);
    else if (style == Text::headline)
        font.setWeight(QFont::Bold);
    return font;
}

qreal fontGrowth(const QFont &font)
{
    constexpr qreal kDrawnForPoints = 9.0;
    // QFontInfo reports the font in real use, so a size given in pixels also yields points. 12
    // points give a growth of 1.33, 8 points give 1.
    const qreal points = QFontInfo(font).pointSizeF();
    return points > 0 ? std::max(1.0, points / kDrawnForPoints) : 1.0;
}

QFont monospaced(Text style)
{
    return sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), style);
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor withAlpha(QColor color, qreal alpha)
{
    // Multiplied, not set: a text colour that is already half transparent ends at 0.5 * 0.62 =
    // 0.31 for the secondary tone.
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QColor color(Tone tone, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    const bool dark = isDark(palette);
    switch (tone) {
    case Tone::primary:
        return text;
    case Tone::secondary:
        return withAlpha(text, kSecondaryOpacity);
    case Tone::tertiary:
        return withAlpha(text, kTertiaryOpacity);
    case Tone::separator:
        return withAlpha(text, kSeparatorOpacity);
    case Tone::accent:
        return palette.color(QPalette::Highlight);
    case Tone::green:
        return dark ? QColor(48, 209, 88) : QColor(40, 180, 70);
    case Tone::orange:
        return dark ? QColor(255, 159, 10) : QColor(245, 140, 0);
    case Tone::gray:
        return dark ? QColor(152, 152, 157) : QColor(142, 142, 147);
    // The tints that colour text reach 4.5:1 against the window's background in both schemes.
    case Tone::blue:
        return dark ? QColor(100, 170, 255) : QColor(0, 95, 204);
    case Tone::purple:
        return dark ? QColor(200, 130, 245) : QColor(140, 50, 190);
    case Tone::red:
        return dark ? QColor(255, 118, 108) : QColor(200, 30, 25);
    }
    return text;
}

void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QPalette &palette)
{
    drawFocusRing(painter, rect, radius, color(Tone::accent, palette));
}

void drawFocusRing(QPainter &painter, const QRectF &rect, qreal radius, const QColor &ring)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ring, 2));
    // The 2-wide pen is centred on its path, so a path 1 outside covers the band from the edge of
    // `rect` to 2 beyond it. The caller must leave that much room unclipped.
    painter.drawRoundedRect(rect.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    painter.restore();
}

} // namespace Style
