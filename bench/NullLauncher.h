#pragma once

#include "routing/Launcher.h"

// Routing without opening anything, so that only the engine is timed.
class NullLauncher : public Launcher {
public:
    void open(const QString &, const QString &) override { ++opened; }
    int opened = 0;
};
