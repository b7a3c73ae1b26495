#include "HeadlessSway.h"
#include "TestEnvironment.h"
#include "WaylandMain.h"

#include <QApplication>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdio>

namespace {
HeadlessSway *g_compositor = nullptr;
QByteArray g_skipReason;
} // namespace

HeadlessSway *testCompositor()
{
    return g_compositor;
}

const char *waylandSkipReason()
{
    return g_skipReason.constData();
}

// Tests of widgets on a real Wayland compositor: each binary gets its own headless sway and a
// QApplication on Qt's Wayland platform, whose windows carry the program's app_id. Listing the
// tests (ctest's discovery) needs neither.
int main(int argc, char **argv)
{
    const bool listing = onlyListingTests(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    HeadlessSway sway;
    QString error;
    bool cannotRun = false;
    if (!sway.start(&error, &cannotRun)) {
        if (!cannotRun) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        g_skipReason = error.toUtf8();
        qputenv("QT_QPA_PLATFORM", "offscreen");
    } else {
        g_compositor = &sway;
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(sway.waylandDisplay()));
        qputenv("QT_QPA_PLATFORM", "wayland");
        // Widgets draw in memory and need no EGL, whose driver keeps memory to the end of the
        // process.
        qputenv("QT_WAYLAND_CLIENT_BUFFER_INTEGRATION", "none");
    }
    qunsetenv("DISPLAY");
    applyTestEnvironment();
    // The application goes before the compositor does.
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zorvet.Pathwick"));
    const int status = RUN_ALL_TESTS();
    g_compositor = nullptr;
    return status;
}
