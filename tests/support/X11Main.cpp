#include "TestEnvironment.h"
#include "Xvfb.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>

// Tests that need a real X server: each binary gets its own Xvfb and a QApplication on the xcb
// platform, so that widgets can be tested there too. Listing the tests (ctest's discovery)
// needs neither.
int main(int argc, char **argv)
{
    const bool listing = onlyListingTests(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing)
        return RUN_ALL_TESTS();

    XvfbServer xvfb;
    QString error;
    if (!xvfb.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("WAYLAND_DISPLAY");
    applyTestEnvironment();
    // The application goes before the server does.
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
