/*
 * Recomputes a widget's palette from its parent's, or from the application's when it has no
 * parent, at construction and on palette or parent changes.
 */
#include "ui/PaletteFollower.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

PaletteFollower::PaletteFollower(QWidget *widget, Adjust adjust)
    : QObject(widget), m_widget(widget), m_adjust(std::move(adjust))
{
    widget->installEventFilter(this);
    apply();
}

bool PaletteFollower::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::PaletteChange:
    case QEvent::ParentChange:
    case QEvent::ApplicationPaletteChange:
        if (watched == m_widget && !m_applying)
            apply();
        break;
    default:
        break;
    }
    return false;
}

void PaletteFollower::apply()
{
    const QWidget *parent = m_widget->parentWidget();
    const QPalette inherited = parent ? parent->palette() : QApplication::palette();
    // This palette already carries earlier adjustments, so a relative change should start from the
    // inherited one.
    QPalette own = m_widget->palette();
    m_adjust(own, inherited);
    // setPalette() sends a PaletteChange at once, which would otherwise call apply() again without
    // end.
    m_applying = true;
    m_widget->setPalette(own);
    m_applying = false;
}
