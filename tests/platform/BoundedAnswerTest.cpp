#include "platform/BoundedAnswer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

TEST(BoundedAnswer, AnAnswerInTimeIsTakenAndOneThatNeverComesHoldsUpNoLaterQuestion)
{
    BoundedAnswer<int> within(std::chrono::milliseconds(50));
    EXPECT_EQ(within([] { return 7; }), 7);

    // A library call that blocks until released.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    EXPECT_EQ(within([released] {
                  released.wait();
                  return 1;
              }),
              std::nullopt);
    // While that one is out, nothing more is asked.
    std::atomic<bool> asked = false;
    EXPECT_EQ(within([&asked] {
                  asked = true;
                  return 2;
              }),
              std::nullopt);
    EXPECT_FALSE(asked);

    release.set_value();
    // Once it has come back, questions are asked again.
    std::optional<int> answer;
    for (int i = 0; i < 500 && !answer; ++i) {
        answer = within([] { return 3; });
        if (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answer, 3);
}
