#pragma once

#include <QWidget>

// A rounded rectangle behind the content, filled and outlined with the palette's text colour at
// low opacities, so that it reads as a faint card in light and dark themes alike.
class RoundedPanel : public QWidget {
    Q_OBJECT
public:
    RoundedPanel(qreal radius, qreal fillOpacity, qreal strokeOpacity, QWidget *parent = nullptr);

    qreal fillOpacity() const { return m_fill; }
    qreal strokeOpacity() const { return m_stroke; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
    qreal m_fill;
    qreal m_stroke;
};
