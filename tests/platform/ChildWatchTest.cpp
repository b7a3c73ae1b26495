// How the watch reports the processes it is given, on a clock that moves only when told to.
#include "platform/linux/ChildWatch.h"
#include "support/FakeScheduler.h"

#include <chrono>
#include <csignal>

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kWindow = 2000ms;

class Watching : public ::testing::Test {
protected:
    FakeScheduler clock;
    ChildWatch watch{clock, kWindow};
    // An entry without a value means that the process was still running when its window closed;
    // otherwise it holds how the process ended.
    std::vector<std::optional<ChildWatch::Exit>> reports;

    // Starts `sh -c script` with its standard error going to `stderrFd` (-1: this process's own).
    pid_t start(const char *script, int stderrFd = -1)
    {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The copy made by dup2 survives the exec even when `stderrFd` itself is marked
        // close-on-exec.
        if (stderrFd >= 0)
            posix_spawn_file_actions_adddup2(&actions, stderrFd, STDERR_FILENO);
        pid_t pid = -1;
        const char *argv[] = {"sh", "-c", script, nullptr};
        EXPECT_EQ(posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char **>(argv), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }
    // Waits, in real time, until the process has ended, without reaping it.
    static void waitForEnd(pid_t pid)
    {
        siginfo_t info{};
        // WNOWAIT leaves the ended process to be collected, so the watch can still read its
        // status.
        ASSERT_EQ(waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
    }
    void watchIt(pid_t pid, int captureFd = -1)
    {
        watch.watch(pid, captureFd, [this](const std::optional<ChildWatch::Exit> &exit) { reports.push_back(exit); });
    }
    static bool reaped(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == -1 && errno == ECHILD; }
    static bool open(int fd) { return fcntl(fd, F_GETFD) != -1; }
};

} // namespace

TEST_F(Watching, AProcessThatEndsInItsWindowIsReportedWithItsStatusAndWhatItWrote)
{
    const int capture = memfd_create("test-stderr", MFD_CLOEXEC);
    const pid_t pid = start("echo 'no way' >&2; exit 3", capture);
    watchIt(pid, capture);
    waitForEnd(pid);
    // The process has already ended in real time, but the watch notices only when its clock moves.
    EXPECT_TRUE(reports.empty());
    clock.advanceBy(100ms);
    ASSERT_EQ(reports.size(), 1u);
    ASSERT_TRUE(reports[0].has_value());
    EXPECT_EQ(reports[0]->code, 3);
    EXPECT_EQ(reports[0]->errorOutput, QByteArray("no way\n"));
    EXPECT_TRUE(reaped(pid));
    // The watch takes over the capture descriptor and closes it, so the test must not.
    EXPECT_FALSE(open(capture));

    // The shell kills itself, so there is a signal to report and no exit code.
    const pid_t killed = start("kill -9 $$");
    watchIt(killed);
    waitForEnd(killed);
    clock.advanceBy(100ms);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_FALSE(reports[1]->code.has_value());
    EXPECT_EQ(reports[1]->signal, SIGKILL);
    // No capture descriptor was given, which is told apart from a process that wrote nothing.
    EXPECT_FALSE(reports[1]->errorOutput.has_value()); // nothing was kept
}

TEST_F(Watching, AProcessStillRunningWhenItsWindowEndsIsReportedSoAndReapedOnceItEnds)
{
    const int capture = memfd_create("test-stderr", MFD_CLOEXEC);
    // With exec, sleep replaces the shell and keeps its process ID, so the later SIGTERM reaches
    // sleep directly.
    const pid_t pid = start("exec sleep 60", capture);
    watchIt(pid, capture);
    // Stops at 1900 ms of the 2000 ms window; the next 100 ms reach its end exactly.
    clock.advanceBy(kWindow - 100ms);
    EXPECT_TRUE(reports.empty());
    clock.advanceBy(100ms);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports[0].has_value());
    // Nothing is held for it any more; it keeps its standard error.
    EXPECT_FALSE(open(capture));
    // The process has moved from the early count to the late one, where it stays until it ends.
    EXPECT_EQ(watch.early(), 0);
    EXPECT_EQ(watch.late(), 1);

    kill(pid, SIGTERM);
    waitForEnd(pid);
    EXPECT_FALSE(reaped(pid));
    clock.advanceBy(10s);
    EXPECT_TRUE(reaped(pid));
    EXPECT_EQ(watch.late(), 0);
    // The end of a process already reported as still running brings no second report.
    EXPECT_EQ(reports.size(), 1u);
}
