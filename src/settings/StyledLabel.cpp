/*
 * Shows a text or a symbol in a tone taken from the palette, and gives symbols their own screen
 * reader interface. A PaletteFollower writes the tone into the label's WindowText colour;
 * paintEvent() reads it back for symbols and one-line texts, and leaves wrapping texts to QLabel.
 * One-line labels measure, elide and paint their first line only, while text() keeps the whole.
 */
#include "settings/StyledLabel.h"

#include "ui/ElidedLabel.h"
#include "ui/PaletteFollower.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPainter>
#include <QStyle>

namespace {

// A symbol is an image to a screen reader, named after what it shows unless its place gives it a
// name of its own, and described by its tooltip unless it has a description of its own (a
// warning mark's "Firefox is not installed"). A text is left to Qt, which reads it as a label.
class SymbolAccessible : public QAccessibleWidget {
public:
    explicit SymbolAccessible(StyledLabel *label) : QAccessibleWidget(label, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override
    {
        // The symbol is dereferenced below without a check: the factory creates this interface
        // only for labels that have one.
        const auto *label = static_cast<const StyledLabel *>(widget());
        switch (t) {
        case QAccessible::Name:
            return label->accessibleName().isEmpty() ? symbolName(*label->symbol()) : label->accessibleName();
        case QAccessible::Description:
            return label->accessibleDescription().isEmpty() ? label->toolTip() : label->accessibleDescription();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface *styledLabelAccessible(const QString &className, QObject *object)
{
    if (className != QLatin1String("StyledLabel") || !object || !object->isWidgetType())
        return nullptr;
    auto *label = static_cast<StyledLabel *>(object);
    // Null hands the object on to the other factories, which is how a text label ends up with Qt's
    // own interface.
    return label->isSymbol() ? new SymbolAccessible(label) : nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(styledLabelAccessible);
}
// Runs while the program or library loads, so the factory is in place without a label having to
// register it.
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

} // namespace

StyledLabel::StyledLabel(const QString &text, Style::Text style, Style::Tone tone, Lines lines,
                         QWidget *parent)
    : QLabel(text, parent), m_style(style), m_tone(tone), m_lines(lines)
{
    setFont(Style::font(style));
    // Without this QLabel guesses the format, and a text containing tags would be shown as markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(lines == Lines::wrap);
    followTone();
    // The height stays at the hint, so spare height goes to other widgets; the width may still
    // shrink to minimumSizeHint().
    if (lines == Lines::one)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StyledLabel::StyledLabel(Symbol symbol, int size, Style::Tone tone, QWidget *parent)
    : QLabel(parent), m_style(Style::Text::body), m_tone(tone), m_lines(Lines::one),
      m_symbol(symbol), m_symbolSize(size)
{
    followTone();
    setFixedSize(size, size);
}

void StyledLabel::followTone()
{
    m_follower = new PaletteFollower(this, [this](QPalette &own, const QPalette &inherited) {
        // Each colour group is worked out from a copy of the inherited palette switched to that
        // group, so a disabled label's tone comes from the disabled colours.
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QPalette base = inherited;
            base.setCurrentColorGroup(group);
            own.setColor(group, QPalette::WindowText,
                         Style::withAlpha(Style::color(m_tone, base), m_toneOpacity));
        }
    });
}

void StyledLabel::setTone(Style::Tone tone, qreal opacity)
{
    if (tone == m_tone && opacity == m_toneOpacity)
        return;
    m_tone = tone;
    m_toneOpacity = opacity;
    // The follower's function reads m_tone and m_toneOpacity when it runs, so both have to be set
    // by now.
    m_follower->apply();
}

void StyledLabel::setWeight(QFont::Weight weight)
{
    QFont f = font();
    f.setWeight(weight);
    setFont(f);
}

void StyledLabel::setMonospaced()
{
    // Builds the font from the style alone, so a weight set earlier is lost: call setWeight()
    // after this, not before.
    setFont(Style::monospaced(m_style));
}

QString StyledLabel::shownText() const
{
    // value(0) gives an empty string when there is no line at all.
    return elidedLines(text(), font(), contentsRect().width(), 1).value(0);
}

QSize StyledLabel::sizeHint() const
{
    if (m_symbol || m_lines == Lines::wrap)
        return QLabel::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const QMargins m = contentsMargins();
    // The spare pixel allows for the advance being rounded to whole pixels, so that a label at its
    // hinted width still fits its text.
    return {metrics.horizontalAdvance(firstLine(text(), font())) + m.left() + m.right() + 1,
            metrics.height() + m.top() + m.bottom()};
}

QSize StyledLabel::minimumSizeHint() const
{
    if (m_symbol || m_lines == Lines::wrap)
        return QLabel::minimumSizeHint();
    const QSize hint = sizeHint();
    // A long text may shrink to the width of “Mm…” before the layout must stop; a text narrower
    // than that keeps its own width as the minimum.
    return {std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("Mm…"))),
            hint.height()};
}

void StyledLabel::setTextLeftToRight(bool leftToRight)
{
    if (m_textLeftToRight == leftToRight)
        return;
    m_textLeftToRight = leftToRight;
    // A repaint is enough, since neither size hint depends on the direction.
    update();
}

void StyledLabel::paintEvent(QPaintEvent *event)
{
    if (!m_symbol && m_lines == Lines::wrap) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // An enabled label uses the active colour in an inactive window too, so it looks the same when
    // the window loses focus.
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::WindowText);
    if (m_symbol) {
        painter.drawPixmap(contentsRect().topLeft(),
                           symbolPixmap(*m_symbol, m_symbolSize, color, devicePixelRatioF()));
        return;
    }
    painter.setPen(color);
    // Forcing the text's direction would also turn its alignment: the layout's stays.
    const int flags = m_textLeftToRight
                          ? int(QStyle::visualAlignment(layoutDirection(), alignment())) | Qt::TextForceLeftToRight
                          : int(alignment());
    // In a right-to-left layout a forced left-to-right text aligned left is drawn with AlignRight,
    // at the side where the layout's lines begin. The text was elided to this same rectangle's
    // width.
    painter.drawText(contentsRect(), flags | Qt::TextSingleLine, shownText());
}
