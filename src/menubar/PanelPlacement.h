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

// In screen coordinates (origin top left, y downwards): the top-left corner of a panel centred
// under the icon with its top edge kPanelGap below the icon's bottom edge, each coordinate
// rounded to the nearest whole point; a half goes away from zero across the screen and up
// towards the icon.
QPoint panelTopLeft(const QRectF &iconRect, const QSize &panelSize);

// The panel's rectangle in Qt coordinates on a screen whose free area is `available`. With an
// anchor (the icon's rectangle, or the pointer as an empty one) it hangs below the anchor; when
// there is no room below (a tray at the bottom of the screen) it stands above it instead, and it
// is kept inside the free area. Without an anchor it is centred in the free area.
QRect placePanel(const std::optional<QRectF> &anchor, const QSize &panelSize, const QRect &available);
