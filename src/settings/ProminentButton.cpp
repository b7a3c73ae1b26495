#include "settings/ProminentButton.h"

#include "ui/Style.h"

#include <QPainter>

ProminentButton::ProminentButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setAttribute(Qt::WA_Hover);
    setAutoDefault(false);
}

QSize ProminentButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {metrics.horizontalAdvance(text()) + 28, std::max(26, metrics.height() + 10)};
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
        text = Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.40);
    } else if (isDown()) {
        fill = fill.darker(118);
    } else if (underMouse()) {
        fill = fill.lighter(108);
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(r, 6, 6);
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, this->text());
    if (hasFocus()) {
        painter.setPen(QPen(Style::withAlpha(text, 0.7), 1.2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(r.adjusted(2, 2, -2, -2), 4, 4);
    }
}
