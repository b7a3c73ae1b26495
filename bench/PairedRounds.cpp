/*
 * Runs the timings up front and keeps them by way, so that several benchmarks can replay one
 * shared measurement as manual iteration times.
 */
#include "PairedRounds.h"

#include "HandoffSession.h"

#include <stdexcept>

PairedSamples measurePaired(int ways, int warmups, int rounds, const std::function<std::function<double(int)>()> &setUp)
{
    PairedSamples samples;
    samples.byWay.resize(size_t(ways));
    try {
        const std::function<double(int)> time = setUp();
        for (int round = 0; round < warmups; ++round) {
            for (int way = 0; way < ways; ++way)
                time(way);
        }
        for (int round = 0; round < rounds; ++round) {
            for (int step = 0; step < ways; ++step) {
                // The first way moves on by one each round: with two ways, round 0 runs 0, 1 and
                // round 1 runs 1, 0.
                const int way = (round + step) % ways;
                samples.byWay[size_t(way)].push_back(time(way));
            }
        }
    } catch (const std::exception &error) {
        // Samples taken before the throw stay, so the ways may differ in length; check the error
        // before using them.
        samples.error = error.what();
    }
    return samples;
}

bool reportWay(benchmark::State &state, const PairedSamples &samples, int way)
{
    if (!samples.error.empty()) {
        state.SkipWithError(samples.error.c_str());
        return false;
    }
    size_t next = 0;
    // at() throws past the last sample, so the benchmark may not run more iterations than there
    // were measured rounds.
    for (auto _ : state)
        state.SetIterationTime(samples.byWay[size_t(way)].at(next++));
    state.counters["median_ms"] = median(samples.byWay[size_t(way)]) * 1e3;
    return true;
}

double medianRatio(const PairedSamples &samples, int a, int b)
{
    std::vector<double> ratios;
    // One index means one round for both ways, which holds only when the measuring ended without
    // an error.
    for (size_t round = 0; round < samples.byWay[size_t(b)].size(); ++round)
        ratios.push_back(samples.byWay[size_t(a)][round] / samples.byWay[size_t(b)][round]);
    return median(ratios);
}
