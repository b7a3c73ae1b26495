/*
 * Draws a row of text segments of which one is chosen, and lets mouse, arrow keys and screen
 * readers change the choice. Clicks, keys and the accessible press action all end in choose(),
 * which stores the index, repaints, announces the change and emits activated(); setCurrentIndex()
 * does the same without the signal. Painting, hit testing and the accessible rectangles share
 * segmentRect(), so what is seen, clicked and read out agree. For screen readers the control is a
 * group whose children are made on demand and read the control's present state whenever asked.
 */
#include "settings/SegmentedControl.h"

#include "ui/Style.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>

namespace {
constexpr int kPadding = 12;
constexpr int kHeight = 24;

// One segment as a radio button of the group. It has no object of its own: it reads the
// control each time it is asked, so it never tells what is no longer so.
class SegmentAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    SegmentAccessible(SegmentedControl *control, int index) : m_control(control), m_index(index) {}

    // The guarded pointer turns null when the control is destroyed, so an interface that outlives
    // it reports itself invalid; the methods that read segments check this first.
    bool isValid() const override { return m_control && m_index < m_control->segments().size(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(m_control); }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? m_control->segments().at(m_index) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect r = m_control->segmentRect(m_index);
        // Only the corner needs mapping to the screen; the size stays as it is.
        return QRect(m_control->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::RadioButton; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.checkable = true;
        s.checked = m_control->currentIndex() == m_index;
        s.focusable = true;
        // Just the checked segment can report focus, since the keyboard focus belongs to the
        // control as a whole.
        s.focused = s.checked && m_control->hasFocus();
        s.disabled = !m_control->isEnabled();
        s.invisible = !m_control->isVisible();
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // Qt finds the press action through this cast; without it the segment could be read but
        // not pressed.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &name) override
    {
        // Goes through choose(), so a press from a screen reader emits activated() just as a click
        // does. A disabled control ignores it.
        if (name == pressAction() && isValid() && m_control->isEnabled())
            m_control->choose(m_index);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<SegmentedControl> m_control;
    int m_index;
};

// The control as a group of its segments. The segments' interfaces are made once and handed
// to Qt's registry, which keeps them until this one goes.
class SegmentedControlAccessible : public QAccessibleWidget {
public:
    explicit SegmentedControlAccessible(SegmentedControl *control) : QAccessibleWidget(control, QAccessible::Grouping) {}
    ~SegmentedControlAccessible() override
    {
        // Deleting by id also takes the interface out of the registry, so no id is left that leads
        // to a segment of a destroyed group.
        for (QAccessible::Id id : std::as_const(m_ids))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(control()->segments().size()); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        // Fills the list in order up to the index asked for, so that a position in m_ids is always
        // the segment's index: asking for child 2 first registers 0, 1 and 2.
        while (m_ids.size() <= index) {
            auto *segment = new SegmentAccessible(control(), int(m_ids.size()));
            m_ids.append(QAccessible::registerAccessibleInterface(segment));
        }
        return QAccessible::accessibleInterface(m_ids.at(index));
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Compares by pointer, which works because the registry returns the same interface for an
        // id each time. A segment not yet requested through child() has no id and so is not found.
        for (int i = 0; i < m_ids.size(); ++i) {
            if (QAccessible::accessibleInterface(m_ids.at(i)) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = control()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (control()->segmentRect(i).contains(at))
                return child(i);
        }
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        return control()->hasFocus() ? child(control()->currentIndex()) : nullptr;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The focus is on the chosen segment, as on the checked button of a radio group.
        s.focused = false;
        return s;
    }

private:
    SegmentedControl *control() const { return static_cast<SegmentedControl *>(widget()); }

    // Mutable because child() is const yet registers segments on first use.
    mutable QList<QAccessible::Id> m_ids;
};

QAccessibleInterface *segmentedControlAccessible(const QString &className, QObject *object)
{
    // The cast below relies on this name check, so the string must match the class name. Returning
    // null for other classes leaves them to the other factories.
    if (className == QLatin1String("SegmentedControl") && object && object->isWidgetType())
        return new SegmentedControlAccessible(static_cast<SegmentedControl *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(segmentedControlAccessible);
}
// Runs during static initialisation, so the factory is in place before a control can be asked for
// its interface.
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

// Tells screen readers that the chosen segment changed, and where the focus is.
void announceChosen(SegmentedControl *control, int previous)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleInterface *group = QAccessible::queryAccessibleInterface(control);
    if (!group)
        return;
    // Both the segment left and the one entered changed their checked state. A previous index of
    // -1 gives no child and is skipped.
    for (int index : {previous, control->currentIndex()}) {
        if (QAccessibleInterface *segment = group->child(index)) {
            QAccessible::State changed;
            // The flag names which state changed, not its new value; the reader gets that from the
            // segment's state().
            changed.checked = true;
            QAccessibleStateChangeEvent event(segment, changed);
            QAccessible::updateAccessibility(&event);
        }
    }
    if (control->hasFocus()) {
        if (QAccessibleInterface *segment = group->child(control->currentIndex())) {
            QAccessibleEvent focus(segment, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
    }
}
} // namespace

SegmentedControl::SegmentedControl(QStringList segments, QWidget *parent)
    : QWidget(parent), m_segments(std::move(segments))
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SegmentedControl::setCurrentIndex(int index)
{
    // Setting the current index again is a no-op, with no repaint or announcement.
    if (index < 0 || index >= m_segments.size() || index == m_current)
        return;
    const int previous = m_current;
    // Stored before the announcement, which asks the control for the new index.
    m_current = index;
    update();
    announceChosen(this, previous);
}

int SegmentedControl::segmentWidth(int index) const
{
    return fontMetrics().horizontalAdvance(m_segments.at(index)) + 2 * kPadding;
}

QRect SegmentedControl::segmentRect(int index) const
{
    // Starts one pixel in, to leave room for the frame. With segments 64 and 50 wide, the second
    // one starts at 65; in a right-to-left control 116 wide, the first is mirrored to start at 51.
    int x = 1;
    for (int i = 0; i < index; ++i)
        x += segmentWidth(i);
    // The first segment stands where reading starts: at the right in a right-to-left layout.
    return QStyle::visualRect(layoutDirection(), rect(), QRect(x, 1, segmentWidth(index), height() - 2));
}

QSize SegmentedControl::sizeHint() const
{
    // One pixel for the frame on each side, matching the offset in segmentRect().
    int width = 2;
    for (int i = 0; i < m_segments.size(); ++i)
        width += segmentWidth(i);
    // A font 14 high gives 22, so the minimum of 24 holds; one 18 high gives 26.
    return {width, std::max(kHeight, fontMetrics().height() + 8)};
}

void SegmentedControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette pal = palette();
    // The half-pixel inset centres the one-pixel outline on whole pixels, so antialiasing does not
    // blur it.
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
            // A divider is drawn only between two segments that are both not chosen. With segment
            // 1 of four chosen, only the edge between 2 and 3 gets one.
            if (i > 0 && i - 1 != m_current) {
                painter.setPen(Style::withAlpha(Style::color(Style::Tone::primary, pal), 0.18));
                // The previous segment lies to the right in a right-to-left layout, so the shared
                // edge is the right one.
                const qreal edge = layoutDirection() == Qt::RightToLeft ? r.right() + 0.5 : r.left() + 0.5;
                painter.drawLine(QPointF(edge, r.top() + 5), QPointF(edge, r.bottom() - 5));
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
    // The arrow keys rely on this check: a step past either end arrives as -1 or the segment count
    // and does nothing, so the choice does not wrap round.
    if (index < 0 || index >= m_segments.size())
        return;
    const int previous = m_current;
    m_current = index;
    update();
    if (previous != index)
        announceChosen(this, previous);
    // Emitted even when the chosen segment is chosen again, unlike the announcement. The index is
    // already stored, so a slot that reads the control sees the new choice.
    Q_EMIT activated(index);
}

void SegmentedControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Qt announced the group; the reader wants the segment that has the focus inside it.
    announceChosen(this, -1);
}

void SegmentedControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    for (int i = 0; i < m_segments.size(); ++i) {
        // A click on the one-pixel border lies in no segment and changes nothing.
        if (segmentRect(i).contains(event->position().toPoint())) {
            choose(i);
            return;
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent *event)
{
    // The arrows move the way the segments run.
    const int forward = layoutDirection() == Qt::RightToLeft ? -1 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        // In a right-to-left layout forward is -1, so Left goes from segment 1 to segment 2, which
        // stands to its left.
        choose(m_current - forward);
        break;
    case Qt::Key_Right:
        choose(m_current + forward);
        break;
    default:
        // Other keys take the default handling, so that they can reach the parent widget.
        QWidget::keyPressEvent(event);
    }
}
