#include "platform/linux/OwnPidSpawn.h"

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OwnPidSpawn {

namespace {

constexpr size_t kChildStack = 256 * 1024;
constexpr int kPidDigits = 20;

struct Child {
    const char *program;
    char *const *argv;
    char *const *envp;
    char *pidDigits; // kPidDigits characters and a NUL, inside an envp entry
    int stdinFd;
    int stderrFd;
    int error; // written by the child when the program cannot be run
};

// Runs in the child, on a stack of its own, while the parent thread waits: only system calls,
// nothing that allocates or locks.
int childMain(void *data)
{
    Child &child = *static_cast<Child *>(data);
    // A handler of the parent's must not run here before the program does: every caught signal
    // goes back to its default while all are still blocked, SIGPIPE too (it may be ignored).
    for (int signal = 1; signal < NSIG; ++signal) {
        struct sigaction action {};
        if (signal == SIGKILL || signal == SIGSTOP || ::sigaction(signal, nullptr, &action) != 0)
            continue;
        if (action.sa_handler == SIG_DFL || (action.sa_handler == SIG_IGN && signal != SIGPIPE))
            continue;
        action = {};
        action.sa_handler = SIG_DFL;
        ::sigaction(signal, &action, nullptr);
    }
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);

    char digits[kPidDigits];
    int length = 0;
    for (unsigned long pid = static_cast<unsigned long>(::getpid()); pid != 0 && length < kPidDigits; pid /= 10)
        digits[length++] = char('0' + pid % 10);
    for (int i = 0; i < length; ++i)
        child.pidDigits[i] = digits[length - 1 - i];
    child.pidDigits[length] = '\0';

    if (::dup2(child.stdinFd, STDIN_FILENO) < 0
        || (child.stderrFd >= 0 && child.stderrFd != STDERR_FILENO && ::dup2(child.stderrFd, STDERR_FILENO) < 0)
        || (child.stderrFd == STDERR_FILENO && ::fcntl(STDERR_FILENO, F_SETFD, 0) < 0)) {
        child.error = errno;
        ::_exit(127);
    }
    ::execve(child.program, child.argv, child.envp);
    child.error = errno;
    ::_exit(127);
}

} // namespace

Result start(const QByteArray &program, const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
             const QByteArray &pidVariable, int stderrFd)
{
    Result result;
    // Everything the child touches is made here, before it exists.
    QList<QByteArray> argumentCopies = arguments;
    std::vector<char *> argv;
    for (QByteArray &argument : argumentCopies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    QList<QByteArray> environmentCopies = environment;
    QByteArray pidEntry = pidVariable + '=' + QByteArray(kPidDigits, '0');
    std::vector<char *> envp;
    for (QByteArray &entry : environmentCopies)
        envp.push_back(entry.data());
    envp.push_back(pidEntry.data());
    envp.push_back(nullptr);

    const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (devNull < 0) {
        result.error = errno;
        return result;
    }
    void *stack = ::mmap(nullptr, kChildStack, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack == MAP_FAILED) {
        result.error = errno;
        ::close(devNull);
        return result;
    }
    Child child{program.constData(), argv.data(), envp.data(), pidEntry.data() + pidVariable.size() + 1, devNull,
                stderrFd, 0};

    sigset_t all, before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    // CLONE_VFORK: this thread goes on once the child has run the program or ended.
    const pid_t pid = ::clone(childMain, static_cast<char *>(stack) + kChildStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &child);
    const int cloneError = errno;
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ::munmap(stack, kChildStack);
    ::close(devNull);

    if (pid < 0) {
        result.error = cloneError;
        return result;
    }
    if (child.error != 0) {
        // It ended without running the program.
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        result.error = child.error;
        return result;
    }
    result.pid = pid;
    return result;
}

} // namespace OwnPidSpawn
