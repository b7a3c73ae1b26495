#pragma once

#include <QWidget>

// A one-pixel line in the separator tone, across (horizontal) or along (vertical) its place.
class Divider : public QWidget {
    Q_OBJECT
public:
    explicit Divider(Qt::Orientation orientation, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::Orientation m_orientation;
};
