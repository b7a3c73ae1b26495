#pragma once

#include "routing/LaunchRequest.h"

// Hands one link to the application with a given bundle identifier. The engine's only way out.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void open(const LaunchRequest &request) = 0;
};

// Opens nothing and counts the links it was given: for dry runs, benchmarks and tests.
class NullLauncher : public Launcher {
public:
    void open(const LaunchRequest &) override { ++opened; }
    int opened = 0;
};
