#pragma once

// Sets the environment a test binary was built with (pathwick_test's ENVIRONMENT), before the
// Qt application object exists. QT_QPA_PLATFORM defaults to offscreen.
void applyTestEnvironment();
