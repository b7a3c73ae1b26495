#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

// A private X server for tests. Xvfb picks a free display itself (-displayfd), so test binaries
// running in parallel never race for a display number.
class XvfbServer {
public:
    XvfbServer() = default;
    ~XvfbServer();
    XvfbServer(const XvfbServer &) = delete;
    XvfbServer &operator=(const XvfbServer &) = delete;

    // Returns once the server accepts connections; on failure says why in `error`.
    bool start(QString *error);
    // The DISPLAY value, such as ":3".
    QByteArray display() const { return m_display; }

private:
    pid_t m_pid = -1;
    QByteArray m_display;
};
