/*
 * Draws a row of labelled segments with one filled as chosen, and turns left clicks and the Left
 * and Right keys into a choice. Painting and hit testing take their rectangles from the same
 * function, so the segment under the pointer is the one drawn there. User input goes through
 * choose(), which emits activated(), while setCurrentIndex() changes the same index silently, so a
 * caller can show a stored value without hearing it back.
 */
#include "settings/SegmentedControl.h"

#include "ui/Style.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int kPadding = 12;
constexpr int kHeight = 24;
} // namespace

SegmentedControl::SegmentedControl(QStringList segments, QWidget *parent)
    : QWidget(parent), m_segments(std::move(segments))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedControl::setCurrentIndex(int index)
{
    // An index out of range leaves the choice as it was, and the index already shown needs no
    // repaint.
    if (index < 0 || index >= m_segments.size() || index == m_current)
        return;
    m_current = index;
    update();
}

int SegmentedControl::segmentWidth(int index) const
{
    return fontMetrics().horizontalAdvance(m_segments.at(index)) + 2 * kPadding;
}

QRect SegmentedControl::segmentRect(int index) const
{
    // The first pixel is left to the frame. With texts 30 and 40 wide the segments are 54 and 64
    // wide, so segment 1 starts at 1 + 54 = 55.
    int x = 1;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    return {x, 1, segmentWidth(index), height() - 2};
}

QSize SegmentedControl::sizeHint() const
{
    // One pixel of frame on either side, matching the offset in segmentRect(): texts of 30 and 40
    // give 2 + 54 + 64 = 120.
    int width = 2;
    for (int i = 0; i < m_segments.size(); ++i)
        width += segmentWidth(i);
    return {width, std::max(kHeight, fontMetrics().height() + 8)};
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The half pixel inset centres the one pixel outline on whole pixels, so it stays sharp under
    // antialiasing.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.22));
    painter.setBrush(pal.color(QPalette::Button));
    painter.drawRoundedRect(frame, 6, 6);

    for (int i = 0; i < m_segments.size(); ++i) {
        const QRect r = segmentRect(i);
        if (i == m_current) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(pal.color(QPalette::Highlight));
            painter.drawRoundedRect(QRectF(r).adjusted(1.5, 1.5, -1.5, -1.5), 5, 5);
            painter.setPen(pal.color(QPalette::HighlightedText));
        } else {
            // A separator stands at a segment's left edge, but not beside the filled one: with
            // segment 1 of four chosen, only segment 3 gets a line.
            if (i > 0 && i - 1 != m_current) {
                painter.setPen(Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.18));
                painter.drawLine(QPointF(r.left() + 0.5, r.top() + 5),
                                 QPointF(r.left() + 0.5, r.bottom() - 5));
            }
            painter.setPen(pal.color(QPalette::ButtonText));
        }
        painter.drawText(r, Qt::AlignCenter, m_segments.at(i));
    }

    // The chosen segment is filled with the accent, so its mark is in the text colour drawn
    // over that fill, inside the segment.
    if (hasFocus() && m_current >= 0 && m_current < m_segments.size())
        Style::drawFocusRing(painter, QRectF(segmentRect(m_current)).adjusted(4, 4, -4, -4), 3,
                             pal.color(QPalette::HighlightedText));
}

void SegmentedControl::choose(int index)
{
    // This check also stops the arrow keys at the ends: Left on segment 0 passes -1, which changes
    // nothing and emits nothing.
    if (index < 0 || index >= m_segments.size())
        return;
    m_current = index;
    update();
    Q_EMIT activated(index);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Segments differ in width with their texts, so each rectangle is tested in turn.
    for (int i = 0; i < m_segments.size(); ++i) {
        if (segmentRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        choose(m_current - 1);
        break;
    case Qt::Key_Right:
        choose(m_current + 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}
