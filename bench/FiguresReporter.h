#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>

// Passes every result on to the reporter that --benchmark_format chose and, after a console
// report, prints one short table of the figures Pathwick holds itself to, each beside its target.
class FiguresReporter : public benchmark::BenchmarkReporter {
public:
    explicit FiguresReporter(benchmark::BenchmarkReporter *display) : m_display(display) {}

    bool ReportContext(const Context &context) override;
    void ReportRuns(const std::vector<Run> &runs) override;
    void Finalize() override;

private:
    void printFigures(std::ostream &out) const;
    const Run *find(const std::string &key) const;

    benchmark::BenchmarkReporter *m_display;
    std::map<std::string, Run> m_runs; // by "function/args" and "_aggregate"
};
