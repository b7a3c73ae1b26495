/*
 * Exercises the panel window in both forms its constructor flag selects: placed by the compositor,
 * or a popup the panel positions itself. Each test sets the content, calls showFor with or without
 * an icon rectangle, and checks what closes the window or how it is typed, sized and placed.
 */
#include "menubar/PanelPlacement.h"
#include "menubar/PanelWindow.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QLabel *content()
{
    return new QLabel(QStringLiteral("A panel's content\nin two lines"));
}

TEST(PanelWindow, EscapeClosesItInBothForms)
{
    for (bool placedByCompositor : {false, true}) {
        SCOPED_TRACE(placedByCompositor ? "Wayland" : "X11");
        PanelWindow panel(placedByCompositor);
        panel.setContent(content());
        panel.showFor(std::nullopt);
        ASSERT_TRUE(panel.isVisible());
        // Another key goes first, to show that Escape closes the panel and not just any key press.
        QTest::keyClick(&panel, Qt::Key_Down);
        EXPECT_TRUE(panel.isVisible());
        QTest::keyClick(&panel, Qt::Key_Escape);
        EXPECT_FALSE(panel.isVisible());
    }
}

TEST(PanelWindow, WhereTheCompositorPlacesItItIsAWindowOfFixedSizeThatClosesWhenItLosesTheFocus)
{
    PanelWindow panel(true);
    panel.setContent(content());
    panel.showFor(QRectF(900, 0, 24, 24));
    EXPECT_EQ(panel.windowType(), Qt::Window);
    const QSize size = panelSize(fittingSize(*panel.content()));
    // Equal minimum and maximum sizes keep the window from being resized.
    EXPECT_EQ(panel.minimumSize(), size);
    EXPECT_EQ(panel.maximumSize(), size);
    // The panel has to hold the focus first, or the other window could not take it away.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(panel.isVisible());

    // Shown again, it takes the focus again.
    panel.showFor(std::nullopt);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_TRUE(panel.isVisible());
}

TEST(PanelWindow, OnX11ItIsAPopupPlacedUnderTheIcon)
{
    PanelWindow panel(false);
    panel.setContent(content());
    panel.showFor(QRectF(500, 0, 24, 24));
    EXPECT_EQ(panel.windowType(), Qt::Popup);
    // Only the vertical position is checked; the horizontal one varies with the content's width.
    EXPECT_EQ(panel.geometry().top(), 24 + kPanelGap);
}

} // namespace
