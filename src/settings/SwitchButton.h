#pragma once

#include <QAbstractButton>

// A switch-style toggle: an optional caption on its left, then the switch. `scale` draws the
// switch smaller or larger about its centre; it grows with the font as the caption does.
class SwitchButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchButton(const QString &caption = {}, qreal scale = 1.0,
                          QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // `scale` times the font's growth over the size the switch was drawn for.
    qreal drawnScale() const;
    QSizeF trackSize() const;
    int captionWidth() const;

    qreal m_scale;
};
