/*
 * Paints two passive widgets, a faint rounded card and a one-pixel separator, both in the
 * palette's primary text tone at low opacity. The colour is looked up at each paint, so nothing is
 * cached across a palette change.
 */
#include "settings/Decorations.h"

#include "ui/SettingsStyle.h"

#include <QPainter>

RoundedPanel::RoundedPanel(qreal radius, qreal fillOpacity, qreal strokeOpacity, QWidget *parent)
    : QWidget(parent), m_radius(radius), m_fill(fillOpacity), m_stroke(strokeOpacity)
{
}

void RoundedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = toneColor(Tone::primary, palette());
    painter.setPen(QPen(withAlpha(text, m_stroke), 1));
    painter.setBrush(withAlpha(text, m_fill));
    // The half-pixel inset puts the 1-wide outline on pixel centres, so it stays sharp and is not
    // clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        // Ignored along the line lets the layout alone decide its length.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    }
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(toneColor(Tone::primary, palette()), 0.14));
}
