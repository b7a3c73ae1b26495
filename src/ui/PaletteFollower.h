#pragma once

#include <QObject>
#include <QPalette>

#include <functional>

class QWidget;

// Keeps some roles of a widget's palette derived from the palette it inherits, also when that
// changes later (a theme switch): `adjust` gets the widget's palette and the inherited one. It
// lives as long as the widget.
class PaletteFollower : public QObject {
public:
    using Adjust = std::function<void(QPalette &own, const QPalette &inherited)>;

    PaletteFollower(QWidget *widget, Adjust adjust);

    // Applies the adjustment again, for when what it depends on changed.
    void apply();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_widget;
    Adjust m_adjust;
    bool m_applying = false;
};
