#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <optional>

#include <sys/types.h>

// Moves each browser this program starts into a transient systemd scope of its own, so that it is
// not charged to this program, does not end with it, and is named by its own unit. It asks the
// session's user manager on `bus`, without waiting for the answer; the outcome is only logged, at
// debug level. A process that has already ended (a browser that handed its link to the one that
// runs) makes the call fail, and that is fine. It follows whether a user manager is on the bus at
// all, so that a session without one costs no calls.
class ScopeMover : public QObject {
    Q_OBJECT
public:
    explicit ScopeMover(QDBusConnection bus, QObject *parent = nullptr);

    void moveInto(pid_t pid, const QString &desktopID);

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher m_manager;
    // Until the bus has said, every launch asks.
    std::optional<bool> m_managerPresent;
    bool m_saidNoManager = false;
};
