#pragma once

#include "routing/LaunchRequest.h"

#include <chrono>
#include <functional>

// Hands one link to the application with a given bundle identifier. The engine's only way out.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void open(const LaunchRequest &request) = 0;
    // For quitting: calls `done` once every link given so far, and every link given meanwhile,
    // has been handed on, or once `bound` has passed; links still on their way then are given up.
    // A launcher that hands each link on before open() returns calls `done` at once.
    virtual void finish(std::chrono::milliseconds bound, std::function<void()> done)
    {
        (void)bound;
        done();
    }
};

// Opens nothing and counts the links it was given: for dry runs, benchmarks and tests.
class NullLauncher : public Launcher {
public:
    void open(const LaunchRequest &) override { ++opened; }
    int opened = 0;
};
