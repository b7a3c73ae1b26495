#include "menubar/PanelPlacement.h"

#include <gtest/gtest.h>

TEST(PanelPlacement, CentredUnderTheIconSixPointsBelowIt)
{
    // The icon spans x 400..423 and, on a screen 800 high, y 8..30 (770..792 counted from the
    // bottom, where the panel's bottom-left corner is at 267, 464).
    EXPECT_EQ(panelTopLeft(QRectF(400, 8, 23, 22), QSize(290, 300)), QPoint(267, 36));
    // Halves go away from zero, below zero too: 144.5 - 145 = -0.5 gives -1.
    EXPECT_EQ(panelTopLeft(QRectF(133, 0, 23, 20), QSize(290, 50)).x(), -1);
    // An icon whose bottom edge falls on a half: the panel moves up to the icon.
    EXPECT_EQ(panelTopLeft(QRectF(400, 8, 23, 22.5), QSize(290, 300)).y(), 36);
}

TEST(PanelPlacement, PanelStaysOnTheScreen)
{
    const QRect screen(0, 0, 1280, 800);
    const QRect belowTopBar(0, 28, 1280, 772);
    const QRect aboveBottomBar(0, 0, 1280, 760);
    const QSize size(290, 300);
    struct Case {
        const char *what;
        std::optional<QRectF> anchor;
        QRect available;
        QRect expected;
    };
    const Case cases[] = {
        {"icon in a top bar", QRectF(400, 2, 24, 24), belowTopBar, QRect(267, 32, 290, 300)},
        {"icon in a bottom bar: above it", QRectF(400, 764, 24, 24), aboveBottomBar,
         QRect(267, 764 - 6 - 300, 290, 300)},
        {"icon at the right edge", QRectF(1250, 2, 24, 24), belowTopBar, QRect(990, 32, 290, 300)},
        {"icon at the left edge", QRectF(0, 2, 24, 24), belowTopBar, QRect(0, 32, 290, 300)},
        {"the pointer", QRectF(640, 10, 0, 0), belowTopBar, QRect(495, 28, 290, 300)},
        {"nothing known: centred", std::nullopt, screen, QRect(495, 250, 290, 300)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(placePanel(c.anchor, size, c.available), c.expected) << c.what;
}

TEST(PanelPlacement, SizeIsTheFittingSizeButAtLeastTheMinimum)
{
    const std::pair<QSize, QSize> cases[] = {
        {{290, 150}, {290, 180}}, {{290, 420}, {290, 420}}, {{0, 0}, {290, 180}}, {{320, 200}, {320, 200}},
    };
    for (const auto &[fitting, expected] : cases)
        EXPECT_EQ(panelSize(fitting), expected) << fitting.width() << "x" << fitting.height();
}
