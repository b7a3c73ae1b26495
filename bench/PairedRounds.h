#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

// Ways of doing one thing, timed in interleaved rounds, each round in another order, so that the
// load of the machine at any moment weighs on all of them alike.
struct PairedSamples {
    std::vector<std::vector<double>> byWay; // seconds
    std::string error;
};

// `warmups` rounds untimed, then `rounds` rounds of `time(way)` for each of `ways`. `time` throws
// std::exception to give up, whose message becomes the error; `setUp`, run first, may too.
PairedSamples measurePaired(int ways, int warmups, int rounds, const std::function<std::function<double(int)>()> &setUp);

// Reports the samples of `way` as the benchmark's iterations, with their median in median_ms;
// false when the measuring failed (the benchmark then skips with its error).
bool reportWay(benchmark::State &state, const PairedSamples &samples, int way);

// The median of the rounds' own ratios of way `a` to way `b`: each round timed both back to back.
double medianRatio(const PairedSamples &samples, int a, int b);
