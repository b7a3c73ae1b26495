/*
 * Paints a checkable button as a caption and a sliding switch, and presents it to screen readers
 * as a check box. Size hint and painting share trackSize() and captionWidth(), so what is drawn
 * fits the space asked for; both follow the font, and a font change therefore asks for a new
 * layout. Checked state, clicks and keys are QAbstractButton's.
 */
#include "settings/SwitchButton.h"

#include "ui/Style.h"

#include <QAccessible>
#include <QEvent>
#include <QAccessibleWidget>
#include <QPainter>
#include <QPainterPath>

namespace {
// The track's size at a drawn scale of 1. Only these two are scaled; the caption gap and the room
// for the focus ring stay fixed in pixels.
constexpr qreal kTrackWidth = 34;
constexpr qreal kTrackHeight = 20;
constexpr int kCaptionGap = 8;
constexpr int kRingRoom = 4;

// A check box to a screen reader, named by its caption (or the name its place gives it). Its
// one action flips it as a click does, so that whoever listens for the user's flips hears this
// one too; Qt's own would only toggle it.
class SwitchAccessible : public QAccessibleWidget {
public:
    explicit SwitchAccessible(SwitchButton *button) : QAccessibleWidget(button, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override
    {
        // Only a missing accessible name is replaced by the caption; the base class answers
        // everything else.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return button()->text();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = button()->isChecked();
        return s;
    }
    QStringList actionNames() const override { return {toggleAction(), setFocusAction()}; }
    void doAction(const QString &name) override
    {
        // click() emits clicked() besides toggled(), and a disabled switch is not flipped. Other
        // actions, such as setting the focus, go to the base class.
        if (name == toggleAction() && button()->isEnabled())
            button()->click();
        else
            QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    SwitchButton *button() const { return static_cast<SwitchButton *>(widget()); }
};

QAccessibleInterface *switchAccessible(const QString &className, QObject *object)
{
    // The class name makes the cast valid. Null lets Qt try its other factories.
    if (className == QLatin1String("SwitchButton") && object && object->isWidgetType())
        return new SwitchAccessible(static_cast<SwitchButton *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(switchAccessible);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)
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

qreal SwitchButton::drawnScale() const
{
    // A switch made at 0.8 whose font has grown by 1.25 is drawn at 1.0, with a track of 34 by 20.
    return m_scale * Style::fontGrowth(font());
}

QSizeF SwitchButton::trackSize() const
{
    return {kTrackWidth * drawnScale(), kTrackHeight * drawnScale()};
}

void SwitchButton::changeEvent(QEvent *event)
{
    QAbstractButton::changeEvent(event);
    // The hint depends on the font twice, through the caption's width and the drawn scale, and the
    // layout keeps the old size until it is told.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
}

int SwitchButton::captionWidth() const
{
    // The gap counts only with a caption, so a bare switch has no empty strip before it.
    return text().isEmpty() ? 0 : fontMetrics().horizontalAdvance(text()) + kCaptionGap;
}

QSize SwitchButton::sizeHint() const
{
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

    // Laid out left to right, then mirrored where the layout runs right to left: the caption on
    // the right, and on is to the left.
    const bool mirrored = layoutDirection() == Qt::RightToLeft;
    // Reflects a rectangle about the widget's middle: at a width of 98, a track from 60 to 94
    // moves to 4 to 38 and keeps its 4 pixels of ring room at the outer edge.
    const auto visual = [&](const QRectF &r) {
        return mirrored ? QRectF(width() - r.right(), r.top(), r.width(), r.height()) : r;
    };
    if (!text().isEmpty()) {
        painter.setPen(pal.color(enabled ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
        painter.drawText(visual(QRectF(0, 0, captionWidth(), height())), Qt::AlignLeading | Qt::AlignVCenter,
                         text());
    }

    const QSizeF size = trackSize();
    const QRectF track = visual(QRectF(captionWidth() + kRingRoom, (height() - size.height()) / 2, size.width(),
                                       size.height()));
    const qreal radius = track.height() / 2;
    QColor fill = isChecked() ? Style::color(Style::Tone::accent, pal)
                              : Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.22);
    if (!enabled)
        fill = Style::withAlpha(fill, 0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(track, radius, radius);

    // At a drawn scale of 1 the inset is 2 and the knob 20 - 2 × 2 = 16 across.
    const qreal inset = 2 * drawnScale();
    const qreal knob = track.height() - 2 * inset;
    // The knob sits on the right when exactly one of checked and mirrored holds: on in a
    // left-to-right layout, off in a right-to-left one.
    const qreal x = isChecked() != mirrored ? track.right() - inset - knob : track.left() + inset;
    // The shadow comes first and 0.6 pixels lower, so the white knob covers all but a thin edge
    // below it.
    painter.setBrush(QColor(0, 0, 0, 40));
    painter.drawEllipse(QRectF(x, track.top() + inset + 0.6, knob, knob));
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + inset, knob, knob));

    // The ring's rectangle is one pixel larger on each side and its radius grows by the same,
    // which keeps the curves parallel. It is drawn in the room sizeHint() leaves around the track.
    if (hasFocus())
        Style::drawFocusRing(painter, track.adjusted(-1, -1, 1, 1), radius + 1, pal);
}
