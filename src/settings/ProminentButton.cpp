/*
 * Draws a push button by hand: a filled rounded rectangle, an optional symbol, the text and a
 * focus ring. The size hint and the painting both derive the symbol's size from the font's ascent,
 * so the two have to change together.
 */
#include "settings/ProminentButton.h"

#include "ui/Style.h"

#include <QPainter>

ProminentButton::ProminentButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    // Has Qt repaint on enter and leave, which the underMouse() case in paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
}

namespace {
constexpr int kSymbolGap = 6;
}

void ProminentButton::setSymbol(std::optional<Symbol> symbol)
{
    m_symbol = symbol;
    // The symbol counts towards sizeHint(), so the layout has to ask again.
    updateGeometry();
    update();
}

QSize ProminentButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int symbol = m_symbol ? metrics.ascent() + kSymbolGap : 0;
    // 28 is the padding of both sides together. A font height of 15 gives max(26, 25) = 26, one of
    // 20 gives 30.
    return {metrics.horizontalAdvance(text()) + symbol + 28, std::max(26, metrics.height() + 10)};
}

void ProminentButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = Style::color(Style::Tone::accent, pal);
    QColor text = pal.color(QPalette::HighlightedText);
    if (!isEnabled()) {
        fill = Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.10);
        // Still readable: a disabled button here says something, such as that nothing is to do.
        text = Style::color(Style::Tone::secondary, pal);
    } else if (isDown()) {
        fill = fill.darker(118);
    } else if (underMouse()) {
        fill = fill.lighter(108);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, 6, 6);
    QRect textRect = rect();
    if (m_symbol) {
        const QFontMetrics metrics = fontMetrics();
        const int size = metrics.ascent();
        const int width = size + kSymbolGap + metrics.horizontalAdvance(this->text());
        // Symbol and text are centred as one group. With a button 100 wide, an ascent of 12 and
        // text 40 wide, the group is 12 + 6 + 40 = 58, so it starts at 21 and the text at 39.
        const int left = (this->width() - width) / 2;
        painter.drawPixmap(QPoint(left, (height() - size) / 2),
                           symbolPixmap(*m_symbol, size, text, devicePixelRatioF()));
        textRect.setLeft(left + size + kSymbolGap);
        // Comes after setLeft(), which keeps the right edge and so changes the width.
        textRect.setWidth(width - size - kSymbolGap + 1);
    }
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignCenter, this->text());
    if (hasFocus()) {
        painter.setPen(QPen(Style::withAlpha(text, 0.7), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
    }
}
