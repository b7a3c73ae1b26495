#include "TestEnvironment.h"
#include "Xvfb.h"
#include "support/PrivateBus.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

// Tests that read the program's windows as a screen reader does: each binary gets its own Xvfb,
// its own session bus, on which the bus starts the accessibility bus (at-spi-bus-launcher) and
// its registry when first asked, and a QApplication on the xcb platform with Qt's AT-SPI bridge
// switched on whether or not a screen reader runs.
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
    QTemporaryDir folder;
    QProcessEnvironment busEnvironment = QProcessEnvironment::systemEnvironment();
    busEnvironment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
    busEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    std::unique_ptr<PrivateBus> bus;
    try {
        bus = std::make_unique<PrivateBus>(folder.path(), busEnvironment);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    qputenv("DISPLAY", xvfb.display());
    qputenv("XDG_RUNTIME_DIR", folder.path().toLocal8Bit());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toLocal8Bit());
    qunsetenv("AT_SPI_BUS_ADDRESS");
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    qunsetenv("WAYLAND_DISPLAY");
    applyTestEnvironment();
    int status = 0;
    {
        // The application goes before the bus and the server do.
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    return status;
}
