#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

// `text` as it shows in `font` at `width`: wrapped onto at most `maxLines` lines, the last of them
// ending in an ellipsis when the rest does not fit. Line breaks in the text are kept; each of
// Unicode's line breaks counts as one, as it does when patterns are split.
QStringList elidedLines(const QString &text, const QFont &font, int width, int maxLines);
// The text's first line as one line shows it at any width: with an ellipsis when more follows.
QString firstLine(const QString &text, const QFont &font);

// Read-only text in one colour that wraps onto at most `maxLines` lines and ends the last one
// with an ellipsis when the rest does not fit.
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    ElidedLabel(const QString &text, int maxLines, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    int maxLines() const { return m_maxLines; }
    QColor color() const { return m_color; }
    void setColor(const QColor &color);

    // The lines as shown at `width`.
    QStringList shownLines(int width) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_text;
    int m_maxLines;
    QColor m_color;
};
