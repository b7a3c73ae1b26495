#include "ui/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace {
const QChar kEllipsis(0x2026);
} // namespace

ElidedLabel::ElidedLabel(const QString &text, int maxLines, QWidget *parent)
    : QWidget(parent), m_text(text), m_maxLines(std::max(1, maxLines)),
      m_color(palette().color(QPalette::WindowText))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    if (m_text.isEmpty())
        return {};
    // QTextLayout breaks only at the Unicode line separator.
    QString text = m_text;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetrics metrics(font());
    width = std::max(width, 1);

    QTextLayout layout(text, font());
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
        if (lines.size() == m_maxLines - 1) {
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
        if (piece.endsWith(QChar::LineSeparator))
            piece.chop(1);
        lines.append(piece);
    }
    layout.endLayout();
    return lines;
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    QString firstLine = m_text.section(QLatin1Char('\n'), 0, 0);
    return {metrics.horizontalAdvance(firstLine) + 1, metrics.height()};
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
    int y = std::max(0, (height() - textHeight) / 2) + metrics.ascent();
    for (const QString &line : lines) {
        painter.drawText(QPoint(0, y), line);
        y += metrics.lineSpacing();
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
