/*
 * Paints a line one pixel thick, looking up its colour at each paint so that it follows a changed
 * palette.
 */
#include "ui/Divider.h"

#include "ui/Style.h"

#include <QPainter>

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent), m_orientation(orientation)
{
    setObjectName(QStringLiteral("divider"));
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        // Ignored lets the layout stretch or shrink the line freely along its length.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
    }
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Style::color(Style::Tone::separator, palette()));
}
