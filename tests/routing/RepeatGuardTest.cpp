#include "routing/RepeatGuard.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Verdict = RepeatGuard::Verdict;

namespace {

struct Step {
    std::chrono::milliseconds at; // since the first
    const char *link;
    const char *browser;
    Verdict verdict;
};

void expectSteps(std::initializer_list<Step> steps)
{
    std::chrono::steady_clock::time_point now{};
    RepeatGuard guard([&] { return now; });
    int index = 0;
    for (const Step &step : steps) {
        now = std::chrono::steady_clock::time_point{} + step.at;
        EXPECT_EQ(guard.consider(QString::fromUtf8(step.link), QString::fromUtf8(step.browser)), step.verdict)
            << "step " << index << ": " << step.link << " in " << step.browser;
        ++index;
    }
}

} // namespace

TEST(RepeatGuard, ALinkOpensAFewTimesInOneBrowserAndIsThenRefusedOnceAloud)
{
    expectSteps({
        {0ms, "https://a.example/x", "one", Verdict::open},
        {500ms, "https://a.example/x", "one", Verdict::open},
        {1000ms, "https://a.example/x", "one", Verdict::open},
        {1500ms, "https://a.example/x", "one", Verdict::open},
        {1600ms, "https://a.example/x", "one", Verdict::refuse},
        {1700ms, "https://a.example/x", "one", Verdict::refuseQuietly},
        // Other browsers and other links count apart.
        {1800ms, "https://a.example/x", "two", Verdict::open},
        {1900ms, "https://a.example/y", "one", Verdict::open},
        // Once the first opening has left the window, one more may open; the round after is
        // said again.
        {30001ms, "https://a.example/x", "one", Verdict::open},
        {30002ms, "https://a.example/x", "one", Verdict::refuse},
        {62000ms, "https://a.example/x", "one", Verdict::open},
    });
}

TEST(RepeatGuard, LinksAreComparedAsTheBrowserResolvesThem)
{
    expectSteps({
        {0ms, "https://a.example/p/x", "one", Verdict::open},
        {1ms, "https://A.EXAMPLE/p/../p/x", "one", Verdict::open},
        {2ms, "https://a.example/p/./x", "one", Verdict::open},
        {3ms, "https://a.example/q/../p/x", "one", Verdict::open},
        {4ms, "https://a.example/p/x", "one", Verdict::refuse},
        {5ms, "https://a.example/p/x?", "one", Verdict::open},
    });
}

// A stream of different links, none repeated, is never refused, and what is remembered of it
// stays bounded: past the bound the oldest are forgotten.
TEST(RepeatGuard, DistinctLinksAreNeverRefusedAndTheMemoryOfThemIsBounded)
{
    std::chrono::steady_clock::time_point now{};
    RepeatGuard guard([&] { return now; });
    for (int i = 0; i < 3 * RepeatGuard::kMostRemembered; ++i)
        ASSERT_EQ(guard.consider(QStringLiteral("https://a.example/%1").arg(i), QStringLiteral("one")), Verdict::open) << i;
    // The first links have been forgotten, so they open again; the last are remembered.
    for (int round = 0; round < RepeatGuard::kMostOpenings; ++round)
        EXPECT_EQ(guard.consider(QStringLiteral("https://a.example/0"), QStringLiteral("one")), Verdict::open);
    EXPECT_EQ(guard.consider(QStringLiteral("https://a.example/0"), QStringLiteral("one")), Verdict::refuse);
}
