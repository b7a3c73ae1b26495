#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <memory>

// A session bus of its own: a dbus-daemon with the session configuration, which starts the
// services it finds in the XDG data folders of `environment` (it reads them once, when it
// starts). Its log goes to a file, never to a pipe that could fill up while nobody reads it.
class PrivateBus {
public:
    // Throws std::runtime_error when the daemon does not start.
    PrivateBus(const QString &folder, const QProcessEnvironment &environment);
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    QString address() const { return m_address; }
    QString logPath() const { return m_logPath; }
    // What the bus and the services it started wrote so far.
    QString log() const;
    // Ends the daemon, as at the end of a login session; the services it started live on.
    void stop();

private:
    std::unique_ptr<QProcess> m_daemon;
    QString m_address;
    QString m_logPath;
};
