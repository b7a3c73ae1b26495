/*
 * Paints a card whose fill and outline are one palette text colour at two opacities, read afresh
 * at each paint.
 */
#include "settings/RoundedPanel.h"

#include "ui/Style.h"

#include <QPainter>

RoundedPanel::RoundedPanel(qreal radius, qreal fillOpacity, qreal strokeOpacity, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_fill(fillOpacity), m_stroke(strokeOpacity)
{
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = Style::color(Style::Tone::primary, palette());
    painter.setPen(QPen(Style::withAlpha(text, m_stroke), 1));
    painter.setBrush(Style::withAlpha(text, m_fill));
    // Inset by half a pixel so that the 1-wide outline falls wholly inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
