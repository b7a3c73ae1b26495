#include "FiguresReporter.h"

#include <QApplication>

#include <vector>

#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    // The settings benchmarks draw their windows offscreen; the platform is given as an argument
    // rather than in the environment, so that the sessions the other benchmarks start do not
    // inherit it.
    std::vector<char *> qtArgs(argv, argv + argc);
    char platform[] = "-platform", offscreen[] = "offscreen";
    qtArgs.insert(qtArgs.begin() + 1, {platform, offscreen});
    int qtArgc = int(qtArgs.size());
    QApplication app(qtArgc, qtArgs.data());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    FiguresReporter reporter(benchmark::CreateDefaultDisplayReporter());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
