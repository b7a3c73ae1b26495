#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

// Starts a program the way posix_spawn does (a child that shares this process's memory until it
// runs the program, so a process this size is not copied), with one environment variable set to
// the child's own pid, which no spawn interface can know beforehand. Desktop launchers set
// GIO_LAUNCHED_DESKTOP_FILE_PID so; GLib runs an extra program in between only to learn it.
//
// The child gets an empty signal mask and default actions, standard input from /dev/null,
// standard output inherited and standard error from `stderrFd` when that is not -1. Descriptors
// not marked close-on-exec are inherited: the caller marks them.
namespace OwnPidSpawn {

struct Result {
    pid_t pid = -1; // the child, which the caller must reap; -1 when it failed
    int error = 0;  // errno of a start that failed (the program could not be run, reaped already)
};

// `program` is a path; `arguments` begins with the program's own argv[0]. `environment` holds
// "NAME=value" entries and none named `pidVariable`.
Result start(const QByteArray &program, const QList<QByteArray> &arguments, const QList<QByteArray> &environment,
             const QByteArray &pidVariable, int stderrFd);

} // namespace OwnPidSpawn
