#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <optional>

// The panel is never smaller than this.
inline constexpr QSize kPanelMinimumSize{290, 180};
// Gap between the icon and the panel's near edge.
inline constexpr int kPanelGap = 6;

// The larger of the content's fitting size and the minimum, in each direction.
QSize panelSize(const QSize &fittingSize);

// In screen coordinates with the origin at the bottom left and y upwards: the origin (bottom-left
// corner) of a panel centred under the icon with its top edge kPanelGap below the icon, each
// coordinate rounded to the nearest whole point with halves away from zero.
QPoint panelOrigin(const QRectF &iconRect, const QSizeF &panelSize);

// The same placement in Qt's coordinates (origin top left, y downwards), where `flipHeight` is
// the height around which the two coordinate systems mirror each other: the top-left corner.
QPoint panelTopLeft(const QRectF &iconRect, const QSize &panelSize, int flipHeight);

// The panel's rectangle in Qt coordinates on a screen whose free area is `available`. With an
// anchor (the icon's rectangle, or the pointer as an empty one) it hangs below the anchor; when
// there is no room below (a tray at the bottom of the screen) it stands above it instead, and it
// is kept inside the free area. Without an anchor it is centred in the free area.
QRect placePanel(const std::optional<QRectF> &anchor, const QSize &panelSize,
                 const QRect &available, int flipHeight);
