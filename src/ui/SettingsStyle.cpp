/*
 * Supplies fonts and colours relative to a base font and a palette, and keeps widget palettes in
 * step with what they inherit. Fonts and colours are computed afresh on each call. A palette
 * follower instead stays attached to its widget as an event filter and runs its adjustment again
 * on palette and parent changes, or when reapply() asks for it.
 */
#include "ui/SettingsStyle.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

#include <algorithm>

QFont styledFont(TextStyle style, const QFont &base)
{
    QFont font = base;
    // Fonts sized in pixels report -1 points and are treated as 10.
    const qreal size = base.pointSizeF() > 0 ? base.pointSizeF() : 10;
    // Styles add or subtract points instead of scaling: base 10 gives title2 15 and caption 9.
    // Base 8 would give caption 7, which is raised to 7.5.
    auto setSize = [&font](qreal points) { font.setPointSizeF(std::max<qreal>(points, 7.5)); };
    switch (style) {
    case TextStyle::body:
    case TextStyle::callout:
        setSize(size);
        break;
    case TextStyle::headline:
        setSize(size + 1);
        font.setWeight(QFont::Bold);
        break;
    case TextStyle::subheadline:
        setSize(size);
        break;
    case TextStyle::caption:
        setSize(size - 1);
        break;
    case TextStyle::title2:
        setSize(size + 5);
        break;
    }
    return font;
}

QFont monospacedFont(TextStyle style, const QFont &base)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Just the size is taken over, so a headline in this font is not bold.
    font.setPointSizeF(styledFont(style, base).pointSizeF());
    return font;
}

QColor toneColor(Tone tone, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    switch (tone) {
    case Tone::primary:
        return text;
    case Tone::secondary:
        // The opacity multiplies the text colour's own, so text that is already translucent gets
        // fainter still.
        return withAlpha(text, 0.62);
    case Tone::tertiary:
        return withAlpha(text, 0.36);
    case Tone::accent:
        return palette.color(QPalette::Highlight);
    case Tone::purple:
        return PanelStyle::tint(PanelStyle::Tint::purple, palette);
    case Tone::blue:
        return PanelStyle::tint(PanelStyle::Tint::blue, palette);
    case Tone::red:
        return PanelStyle::tint(PanelStyle::Tint::red, palette);
    case Tone::white:
        return QColor(Qt::white);
    }
    return text;
}

// Owned by the widget it watches through QObject parentage, so the plain pointer to it needs no
// separate cleanup. The adjustment runs once in the constructor, before any event arrives.
class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget *widget, PaletteAdjust adjust)
        : QObject(widget), m_widget(widget), m_adjust(std::move(adjust))
    {
        widget->installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::PaletteChange:
        case QEvent::ParentChange:
        case QEvent::ApplicationPaletteChange:
            if (watched == m_widget && !m_applying)
                apply();
            break;
        default:
            break;
        }
        // The event is observed, not consumed, so the widget still handles the change itself.
        return false;
    }

    void apply()
    {
        const QWidget *parent = m_widget->parentWidget();
        // A top-level widget has no parent to inherit from and takes the application's palette.
        const QPalette inherited = parent ? parent->palette() : QApplication::palette();
        QPalette own = m_widget->palette();
        m_adjust(own, inherited);
        // Guards against re-entry: setting the palette raises the same event that leads here.
        m_applying = true;
        m_widget->setPalette(own);
        m_applying = false;
    }

private:
    QWidget *m_widget;
    PaletteAdjust m_adjust;
    bool m_applying = false;
};

PaletteFollower *followPalette(QWidget *widget, PaletteAdjust adjust)
{
    // The widget deletes the follower, so the returned pointer must not be used after the widget
    // is gone.
    return new PaletteFollower(widget, std::move(adjust));
}

void reapply(PaletteFollower *follower)
{
    follower->apply();
}
