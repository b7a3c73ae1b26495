/*
 * Runs Google Test under a QApplication, created after the test environment is applied.
 */
#include <QApplication>

#include "TestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    applyTestEnvironment();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
