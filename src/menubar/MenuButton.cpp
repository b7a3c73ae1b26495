/*
 * Draws a flat, menu-like button by hand and reports the size that drawing needs. The constants
 * below feed both sizeHint and paintEvent, so a change to the layout has to be made in both. Enter
 * and leave events record the hover state and ask for a repaint, while the focus, pressed and
 * checked states are read from the base class at paint time. Mouse clicks are left to
 * QAbstractButton; the key handler adds Return and Enter.
 */
#include "menubar/MenuButton.h"

#include "ui/Style.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
constexpr int kPaddingX = 12;
constexpr int kPaddingY = 7;
constexpr int kIconFrame = 16;
constexpr int kSpacing = 8;
} // namespace

MenuButton::MenuButton(const QString &title, const QIcon &icon, QWidget *parent)
    : QAbstractButton(parent)
{
    setText(title);
    setIcon(icon);
    setIconSize(QSize(kIconFrame, kIconFrame));
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize MenuButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int content = std::max(kIconFrame, metrics.height());
    // Reserved for a checkable button even while it is unchecked, so that toggling it does not
    // change the width asked for.
    const int mark = isCheckable() ? kSpacing + metrics.horizontalAdvance(QChar(0x2713)) : 0;
    return {kPaddingX + kIconFrame + kSpacing + metrics.horizontalAdvance(text()) + mark + kPaddingX,
            kPaddingY + content + kPaddingY};
}

void MenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // No bezel; a faint highlight shows where the pointer or the keyboard focus is.
    if (m_hovered || hasFocus()) {
        QColor highlight = Style::color(Style::Tone::primary, palette());
        highlight.setAlphaF(isDown() ? 0.14 : 0.07);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()).adjusted(4, 1, -4, -1), 5, 5);
        painter.fillPath(shape, highlight);
    }
    // The faint highlight alone does not show which button the keyboard is on.
    if (hasFocus())
        Style::drawFocusRing(painter, QRectF(rect()).adjusted(6, 3, -6, -3), 4, palette());
    const QRect iconRect(kPaddingX, (height() - kIconFrame) / 2, kIconFrame, kIconFrame);
    icon().paint(&painter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // QRect::right() is the last column inside the rectangle, here 12 + 16 - 1 = 27, so the title
    // starts at 27 + 1 + 8 = 36.
    const int textLeft = iconRect.right() + 1 + kSpacing;
    painter.setFont(font());
    int textRight = width() - kPaddingX;
    if (isCheckable() && isChecked()) {
        // A switch that is on carries a check mark at the right, as a menu's checked entry does.
        const QString mark(QChar(0x2713));
        painter.setPen(Style::color(Style::Tone::accent, palette()));
        const int markWidth = fontMetrics().horizontalAdvance(mark);
        painter.drawText(QRect(textRight - markWidth, 0, markWidth, height()), Qt::AlignCenter, mark);
        // Shortens the room for the title, so that a long one is elided before it reaches the
        // mark.
        textRight -= markWidth + kSpacing;
    }
    painter.setPen(Style::color(Style::Tone::primary, palette()));
    const QRect textRect(textLeft, 0, textRight - textLeft, height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(text(), Qt::ElideRight, textRect.width()));
}

void MenuButton::keyPressEvent(QKeyEvent *event)
{
    // Enter on the keypad arrives with KeypadModifier set, which must not count as a held
    // modifier. Return with Ctrl, for instance, still goes to the base class.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void MenuButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
