/*
 * Lays text out in a limited number of lines, and paints and measures a label from the result.
 * elidedLines does the wrapping and cutting; the size hint, heightForWidth and paintEvent all go
 * through it, so the height a layout reserves matches the lines drawn. Nothing is cached: the
 * lines are worked out again for each call from the text, font and width. Screen readers get the
 * uncut text through an accessible interface registered at start-up.
 */
#include "ui/ElidedLabel.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// A label to a screen reader, which reads the whole text, also what the width cuts off.
class ElidedLabelAccessible : public QAccessibleWidget {
public:
    explicit ElidedLabelAccessible(ElidedLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the widget wins over its text.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const ElidedLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *elidedLabelAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("ElidedLabel") && object && object->isWidgetType())
        return new ElidedLabelAccessible(static_cast<ElidedLabel *>(object));
    return nullptr;
}

void installAccessibleFactory()
{
    QAccessible::installFactory(elidedLabelAccessible);
}
Q_CONSTRUCTOR_FUNCTION(installAccessibleFactory)

} // namespace

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {

const QChar kEllipsis(0x2026);

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\v' || u == u'\f' || u == u'\r' || u == 0x0085 || u == 0x2028
        || u == 0x2029;
}

// Every kind of line break as the one QTextLayout breaks at, a CR LF pair as one.
QString withLayoutBreaks(QString text)
{
    // Pairs go first: the loop below would turn CR and LF into two separators and show an empty
    // line between them.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (QChar &c : text) {
        if (isLineBreak(c))
            c = QChar::LineSeparator;
    }
    return text;
}

} // namespace

QString firstLine(const QString &text, const QFont &font)
{
    // Wide enough for any text, narrow enough for QTextLayout's fixed-point widths.
    constexpr int kUnbounded = 1 << 20;
    // An empty text yields an empty list, for which value(0) gives an empty string.
    return elidedLines(text, font, kUnbounded, 1).value(0);
}

QStringList elidedLines(const QString &original, const QFont &font, int width, int maxLines)
{
    if (original.isEmpty())
        return {};
    const QString text = withLayoutBreaks(original);
    const QFontMetrics metrics(font);
    width = std::max(width, 1);
    maxLines = std::max(maxLines, 1);

    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With two lines allowed, "one\ntwo\nthree" gives "one", then the rest "two\nthree", cut
        // to "two" and shown as "two…" because text follows the break. A break that ends the text
        // adds no ellipsis. Taking the whole rest instead of the wrapped piece lets elidedText see
        // that it is too wide.
        if (lines.size() == maxLines - 1) {
            // The last line shown takes the rest of the text, cut at its first line break.
            QString rest = text.mid(line.textStart());
            const qsizetype lineBreak = rest.indexOf(QChar::LineSeparator);
            const bool more = lineBreak >= 0 && lineBreak + 1 < rest.size();
            if (lineBreak >= 0)
                rest.truncate(lineBreak);
            lines.append(metrics.elidedText(more ? rest + kEllipsis : rest, Qt::ElideRight, width));
            break;
        }
        QString piece = text.mid(line.textStart(), line.textLength());
        // The layout counts the separator as part of the line it ends; it is not to be drawn.
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    return lines;
}

// The colour is read from the palette once, here; afterwards it changes only through setColor.
ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines)),
      m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts look at the policy for this, so it must agree with hasHeightForWidth.
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
}

void ElidedLabel::setColor(const QColor &color)
{
    m_color = color;
    update();
}

QStringList ElidedLabel::shownLines(int width) const
{
    return elidedLines(m_text, font(), width, m_maxLines);
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The advance is in whole pixels; the spare one keeps rounding from eliding a text that gets
    // just this width.
    return {metrics.horizontalAdvance(firstLine(m_text, font())) + 1, metrics.height()};
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(kEllipsis), metrics.height()};
}

bool ElidedLabel::hasHeightForWidth() const
{
    return m_maxLines > 1;
}

int ElidedLabel::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    const qsizetype lines = std::max<qsizetype>(1, shownLines(width).size());
    // Line spacing counts only between lines: three lines with a spacing of 18 and a height of 16
    // need 2 * 18 + 16 = 52. An empty text still takes one line.
    return int(lines - 1) * metrics.lineSpacing() + metrics.height();
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(m_color);
    const QFontMetrics metrics(font());
    const QStringList lines = shownLines(width());
    const int textHeight = int(std::max<qsizetype>(1, lines.size()) - 1) * metrics.lineSpacing()
                           + metrics.height();
    // Centres the block, but starts at the top when it is higher than the widget, so that the
    // first line stays visible. drawText wants the baseline, hence the ascent.
    int y = std::max(0, (height() - textHeight) / 2) + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    // The size hints depend on the font, so the layout has to ask for them again.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
