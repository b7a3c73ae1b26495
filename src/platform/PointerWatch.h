#pragma once

#include <QObject>
#include <QPoint>

// Tells of each press of a mouse button anywhere on the screen, in any program's window, without
// taking the press from the window it was meant for.
class PointerWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts telling; false where the display server cannot tell, and nothing is told then.
    virtual bool start() = 0;
    virtual void stop() = 0;

Q_SIGNALS:
    // Where the pointer was, in screen coordinates, shortly after the press.
    void pressed(const QPoint &globalPosition);
};
