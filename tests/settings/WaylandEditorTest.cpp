// The settings window and its rule editor as windows of a real Wayland compositor (see
// support/WaylandMain.cpp).
#include "SettingsFixture.h"
#include "settings/SettingsFooter.h"
#include "support/HeadlessSway.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "support/WaylandMain.h"

#include <QDialog>
#include <QToolButton>
#include <QJsonObject>

namespace {

// Runs the settings fixture against the test compositor and is skipped, not failed, where there is
// none.
class WaylandEditorTest : public SettingsViewTest {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so the base SetUp is left out and the test body does not
        // run.
        if (!testCompositor())
            GTEST_SKIP() << "no Wayland compositor for this test: " << waylandSkipReason();
        SettingsViewTest::SetUp();
    }
    std::optional<QJsonObject> waitForWindow(const QString &title)
    {
        std::optional<QJsonObject> found;
        // The compositor learns of a window some time after Qt shows it, hence the polling. Each
        // try overwrites the result, so running out of time leaves it empty.
        waitUntil([&] { return bool(found = testCompositor()->window(QStringLiteral("com.zorvet.Pathwick"), title)); });
        return found;
    }
};

TEST_F(WaylandEditorTest, TheEditorIsADialogOfTheSettingsWindowThatTheCompositorFloatsAbove)
{
    // On another platform plugin the windows would not reach this compositor, and the waits below
    // would just time out.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    open({makeRule("Docs")});
    window->setWindowTitle(QStringLiteral("Pathwick — Settings"));
    const std::optional<QJsonObject> settings = waitForWindow(QStringLiteral("Pathwick — Settings"));
    ASSERT_TRUE(settings);
    // A plain tiled container, the contrast to the editor's "floating_con" below.
    EXPECT_EQ(settings->value(QLatin1String("type")).toString(), QStringLiteral("con"));

    QTest::mouseClick(view->footer()->addButton(), Qt::LeftButton);
    settle();
    ASSERT_NE(view->sheet(), nullptr);
    // Copied now because it is needed after cancel(), when the sheet may be gone.
    const QString title = view->sheet()->windowTitle();
    ASSERT_FALSE(title.isEmpty());
    // A window with a parent: sway floats it over the settings window instead of tiling it beside.
    const std::optional<QJsonObject> editor = waitForWindow(title);
    ASSERT_TRUE(editor) << title.toStdString();
    EXPECT_EQ(editor->value(QLatin1String("type")).toString(), QStringLiteral("floating_con"));
    EXPECT_EQ(view->sheet()->windowModality(), Qt::WindowModal);

    view->sheetEditor()->cancel();
    // Closing takes time to reach the compositor too. Once the editor is gone, the settings window
    // must still be there.
    EXPECT_TRUE(waitUntil([&] { return !testCompositor()->window(QStringLiteral("com.zorvet.Pathwick"), title); }));
    EXPECT_TRUE(testCompositor()->window(QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("Pathwick — Settings")));
}

} // namespace
