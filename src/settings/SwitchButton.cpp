/*
 * Paints a checkable button as an optional caption followed by a rounded track with a knob.
 * QAbstractButton handles clicks, keys and the checked state; only geometry and painting are done
 * here. sizeHint() and paintEvent() share captionWidth() and trackSize(), so the two must change
 * together.
 */
#include "settings/SwitchButton.h"

#include "ui/Style.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr qreal kTrackWidth = 34;
constexpr qreal kTrackHeight = 20;
// The gap and the ring room are plain pixels and do not grow with the scale, unlike the track.
constexpr int kCaptionGap = 8;
constexpr int kRingRoom = 4;
} // namespace

SwitchButton::SwitchButton(const QString &caption, qreal scale, QWidget *parent)
    : QAbstractButton(parent), m_scale(scale)
{
    setText(caption);
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

QSizeF SwitchButton::trackSize() const
{
    return {kTrackWidth * m_scale, kTrackHeight * m_scale};
}

int SwitchButton::captionWidth() const
{
    return text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + kCaptionGap;
}

QSize SwitchButton::sizeHint() const
{
    // Without a caption, and with a font no taller than the track and its room, scale 1 gives 34 +
    // 8 = 42 by 20 + 8 = 28.
    const QSizeF track = trackSize();
    // Room around the track for the focus ring.
    return {captionWidth() + int(std::ceil(track.width())) + 2 * kRingRoom,
            std::max(int(std::ceil(track.height())) + 2 * kRingRoom, fontMetrics().height())};
}

void SwitchButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    const bool enabled = isEnabled();

    if (!text().isEmpty()) {
        painter.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        painter.drawText(QRect(0, 0, captionWidth(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
    }

    const QSizeF size = trackSize();
    const QRectF track(captionWidth() + kRingRoom, (height() - size.height()) / 2, size.width(),
                       size.height());
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? Style::color(Style::Tone::accent, pal)
                              : Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.22);
    if (!enabled)
        fill = Style::withAlpha(fill, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    // At scale 1 the inset is 2 and the knob 16 wide, so its left edge moves from 2 to 34 - 2 - 16
    // = 16 within the track.
    const qreal inset = 2 * m_scale;
    const qreal knob = track.height() - 2 * inset;
    const qreal x = isChecked() ? track.right() - inset - knob : track.left() + inset;
    // This faint disc lies 0.6 pixels lower and is drawn first, so the white knob leaves only a
    // thin shadow below itself.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + inset + 0.6, knob, knob));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));

    if (hasFocus())
        Style::drawFocusRing(painter, track.adjusted(-1, -1, 1, 1), radius + 1, pal);
}
