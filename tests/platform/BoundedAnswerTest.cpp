#include "platform/BoundedAnswer.h"
#include "platform/InstalledApplications.h"
#include "platform/Workspace.h"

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

namespace {

// A registry that answers from a list, or holds every question until released.
class GatedWorkspace : public Workspace {
public:
    std::optional<QString> applicationLocation(const QString &bundleID) const override
    {
        ++asked;
        if (held)
            gate.wait();
        return installed.contains(bundleID) ? std::optional<QString>(bundleID + QStringLiteral(".desktop"))
                                            : std::nullopt;
    }

    QStringList installed;
    std::atomic<bool> held = false;
    std::shared_future<void> gate;
    mutable std::atomic<int> asked = 0;
};

} // namespace

TEST(InstalledApplications, RemembersWhatTheRegistrySaidAndNeverWhatItLeftUnanswered)
{
    // Outlives the question left out at the end of the test, whose thread still reads it.
    static GatedWorkspace workspace;
    workspace.installed = {QStringLiteral("firefox")};
    InstalledApplications installed(workspace, std::chrono::milliseconds(50));

    EXPECT_EQ(installed(QStringLiteral("firefox")), true);
    EXPECT_EQ(installed(QStringLiteral("chromium")), false);
    const int asked = workspace.asked;
    // A burst of links, or a list being drawn: each answer serves again without a new question.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(installed(QStringLiteral("firefox")), true);
        EXPECT_EQ(installed(QStringLiteral("chromium")), false);
    }
    EXPECT_EQ(workspace.asked, asked);

    // The registry stops answering: no answer, and none remembered as one.
    std::promise<void> release;
    workspace.gate = release.get_future().share();
    workspace.held = true;
    EXPECT_EQ(installed(QStringLiteral("brave")), std::nullopt);
    EXPECT_EQ(installed(QStringLiteral("brave")), std::nullopt);
    EXPECT_EQ(installed(QStringLiteral("firefox")), true) << "an earlier answer still holds";
    // Installed meanwhile; changed before the held question can read it.
    workspace.installed.append(QStringLiteral("brave"));
    workspace.held = false;
    release.set_value();
    std::optional<bool> answer;
    for (int i = 0; i < 500 && !answer; ++i) {
        answer = installed(QStringLiteral("brave"));
        if (!answer)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answer, true);
}
