/*
 * Starts Xvfb as a child process and learns its display number through a pipe. start() forks, then
 * reads until a newline arrives; the destructor ends the child and reaps it, also after a start
 * that failed past the fork.
 */
#include "Xvfb.h"

#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

XvfbServer::~XvfbServer()
{
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
    }
}

bool XvfbServer::start(QString *error)
{
    int fds[2];
    // Both ends close on exec; the child clears the flag on the write end alone, which Xvfb needs.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        *error = QStringLiteral("pipe: %1").arg(qt_error_string(errno));
        return false;
    }
    const QByteArray fd = QByteArray::number(fds[1]);
    m_pid = ::fork();
    if (m_pid == 0) {
        ::fcntl(fds[1], F_SETFD, 0);
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.constData(), "-screen", "0", "1024x768x24",
                 "-nolisten", "tcp", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (m_pid < 0) {
        ::close(fds[0]);
        *error = QStringLiteral("fork: %1").arg(qt_error_string(errno));
        return false;
    }
    // Xvfb writes the display number and a newline once it is ready.
    QByteArray number;
    pollfd readable{fds[0], POLLIN, 0};
    // The 20 seconds apply to each wait for a byte, not to the whole line.
    while (!number.endsWith('\n') && ::poll(&readable, 1, 20000) > 0) {
        char c;
        // End of file: the child exited, for instance with 127 because Xvfb was not found.
        if (::read(fds[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    ::close(fds[0]);
    if (!number.endsWith('\n')) {
        *error = QStringLiteral("Xvfb did not start (is the xvfb package installed?)");
        return false;
    }
    // "3\n" becomes ":3".
    m_display = ':' + number.trimmed();
    return true;
}
