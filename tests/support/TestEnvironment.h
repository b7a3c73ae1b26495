#pragma once

// Sets the environment a test binary was built with (pathwick_test's ENVIRONMENT), before the
// Qt application object exists. QT_QPA_PLATFORM defaults to offscreen.
void applyTestEnvironment();

// Whether the test binary was only asked to list its tests (ctest's discovery), which needs no
// display. Asked before GoogleTest takes its own arguments out.
bool onlyListingTests(int argc, char **argv);
