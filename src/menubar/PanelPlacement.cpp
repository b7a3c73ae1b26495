/*
 * Works out the panel's size and position: below the anchor first, above it if the bottom
 * overflows, and last clamped into the free area.
 */
#include "menubar/PanelPlacement.h"

#include <algorithm>
#include <cmath>

namespace {
// std::round takes halves away from zero.
int roundAway(qreal value)
{
    return int(std::round(value));
}
} // namespace

QSize panelSize(const QSize &fittingSize)
{
    return fittingSize.expandedTo(kPanelMinimumSize);
}

QPoint panelTopLeft(const QRectF &iconRect, const QSize &panelSize)
{
    // The ceil sends a half up the screen: an icon bottom of 24.5 gives ceil(24.5 + 6 - 0.5) = 30,
    // not 31.
    return {roundAway(iconRect.center().x() - panelSize.width() / 2.0),
            int(std::ceil(iconRect.bottom() + kPanelGap - 0.5))};
}

QRect placePanel(const std::optional<QRectF> &anchor, const QSize &panelSize, const QRect &available)
{
    if (!anchor) {
        QRect centred(QPoint(), panelSize);
        centred.moveCenter(available.center());
        return centred;
    }
    QRect panel(panelTopLeft(*anchor, panelSize), panelSize);
    if (panel.bottom() > available.bottom())
        panel.moveBottom(roundAway(anchor->top() - kPanelGap) - 1);
    // std::clamp needs its low bound not above its high one; the max ensures that when the panel
    // is wider than the area, which then starts at the left edge.
    panel.moveLeft(std::clamp(panel.left(), available.left(),
                              std::max(available.left(), available.right() + 1 - panel.width())));
    panel.moveTop(std::clamp(panel.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - panel.height())));
    return panel;
}
