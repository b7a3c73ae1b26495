#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

// Read-only text in one colour that wraps onto at most `maxLines` lines and ends the last one
// with an ellipsis when the rest does not fit. Line breaks in the text are kept.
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
