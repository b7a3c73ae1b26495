/*
 * Paints an antialiased disc that fills a widget of fixed square size.
 */
#include "menubar/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(int diameter, const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color)
{
    setFixedSize(diameter, diameter);
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without a pen the fill alone makes the circle.
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    painter.drawEllipse(QRectF(rect()));
}
