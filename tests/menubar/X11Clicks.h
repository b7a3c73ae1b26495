#pragma once

#include "support/Wait.h"

#include <QPoint>
#include <QProcess>
#include <QWidget>

// Moves the pointer through the X server, as a user moves it.
inline void moveTo(const QPoint &at)
{
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y())});
}

// Clicks through the X server, as a user clicks.
inline void click(const QPoint &at)
{
    QProcess::execute("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()),
                                  "click", "1"});
}

// True when `panel` shows `visible` and still does a moment later (a click that closes the panel
// must not open it again at once).
inline bool settlesAt(const QWidget &panel, bool visible)
{
    if (!waitUntil([&] { return panel.isVisible() == visible; }))
        return false;
    waitUntil([] { return false; }, 300);
    return panel.isVisible() == visible;
}
