#pragma once

#include <QStringList>
#include <QWidget>

// A row of exclusive segments, one chosen; the user picks with the mouse or the arrow keys.
// Screen readers see a group of radio buttons, one per segment, the chosen one checked; the
// group takes its name from the label whose buddy it is.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    explicit SegmentedControl(QStringList segments, QWidget *parent = nullptr);

    int currentIndex() const { return m_current; }
    // Changes what is shown without telling anyone.
    void setCurrentIndex(int index);
    QStringList segments() const { return m_segments; }
    // The segment's rectangle, for pointing at it.
    QRect segmentRect(int index) const;

    // Chooses the segment as a click on it does.
    void choose(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The user chose a segment (also the one already chosen).
    void activated(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    int segmentWidth(int index) const;

    QStringList m_segments;
    int m_current = 0;
};
