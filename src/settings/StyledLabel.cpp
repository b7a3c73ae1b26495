#include "settings/StyledLabel.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpression>

namespace {

// A line break is any of the characters that split pattern text into lines.
const QRegularExpression &lineBreak()
{
    static const QRegularExpression re(QStringLiteral("[\\n\\v\\f\\r\\x{85}\\x{2028}\\x{2029}]"));
    return re;
}

} // namespace

StyledLabel::StyledLabel(const QString &text, TextStyle style, Tone tone, Lines lines,
                         QWidget *parent)
    : QLabel(text, parent), m_style(style), m_tone(tone), m_lines(lines)
{
    setFont(styledFont(style, QApplication::font()));
    setTextFormat(Qt::PlainText);
    setWordWrap(lines == Lines::wrap);
    followTone();
    if (lines == Lines::one)
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

StyledLabel::StyledLabel(Symbol symbol, int size, Tone tone, QWidget *parent)
    : QLabel(parent), m_style(TextStyle::body), m_tone(tone), m_lines(Lines::one),
      m_symbol(symbol), m_symbolSize(size)
{
    followTone();
    setFixedSize(size, size);
}

void StyledLabel::followTone()
{
    m_follower = followPalette(this, [this](QPalette &own, const QPalette &inherited) {
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            QPalette base = inherited;
            base.setCurrentColorGroup(group);
            own.setColor(group, QPalette::WindowText,
                         withAlpha(toneColor(m_tone, base), m_toneOpacity));
        }
    });
}

void StyledLabel::setTone(Tone tone, qreal opacity)
{
    if (tone == m_tone && opacity == m_toneOpacity)
        return;
    m_tone = tone;
    m_toneOpacity = opacity;
    reapply(m_follower);
}

void StyledLabel::setWeight(QFont::Weight weight)
{
    QFont f = font();
    f.setWeight(weight);
    setFont(f);
}

void StyledLabel::setMonospaced()
{
    setFont(monospacedFont(m_style, QApplication::font()));
}

QString StyledLabel::shownText() const
{
    const QString whole = text();
    const qsizetype cut = whole.indexOf(lineBreak());
    const int width = contentsRect().width();
    if (cut < 0)
        return fontMetrics().elidedText(whole, Qt::ElideRight, width);
    // The first line with the mark, so that a cut-off text always shows that it is cut off.
    const QString ellipsis = QStringLiteral("…");
    const QString first = whole.left(cut);
    const QString fitted =
        fontMetrics().elidedText(first, Qt::ElideRight, width - fontMetrics().horizontalAdvance(ellipsis));
    return fitted.endsWith(ellipsis) ? fitted : fitted + ellipsis;
}

QSize StyledLabel::sizeHint() const
{
    if (m_symbol || m_lines == Lines::wrap)
        return QLabel::sizeHint();
    const QFontMetrics metrics = fontMetrics();
    const QString whole = text();
    const qsizetype cut = whole.indexOf(lineBreak());
    const QString line = cut < 0 ? whole : whole.left(cut) + QStringLiteral("…");
    const QMargins m = contentsMargins();
    return {metrics.horizontalAdvance(line) + m.left() + m.right() + 1,
            metrics.height() + m.top() + m.bottom()};
}

QSize StyledLabel::minimumSizeHint() const
{
    if (m_symbol || m_lines == Lines::wrap)
        return QLabel::minimumSizeHint();
    const QSize hint = sizeHint();
    return {std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("Mm…"))),
            hint.height()};
}

void StyledLabel::paintEvent(QPaintEvent *event)
{
    if (!m_symbol && m_lines == Lines::wrap) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QColor color = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                         QPalette::WindowText);
    if (m_symbol) {
        painter.drawPixmap(contentsRect().topLeft(),
                           symbolPixmap(*m_symbol, m_symbolSize, color, devicePixelRatioF()));
        return;
    }
    painter.setPen(color);
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shownText());
}
