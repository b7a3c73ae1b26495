#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QString>

// A user manager of sorts on a private bus: it owns org.freedesktop.systemd1 and records every
// StartTransientUnit call, answering each with a job path, as systemd does.
class SystemdStandIn : public QDBusVirtualObject {
public:
    struct Call {
        QString unit;
        QString mode;
        QString slice;
        QList<uint> pids;
    };

    // Connects to the bus at `address` and takes the name; throws std::runtime_error when it
    // cannot.
    explicit SystemdStandIn(const QString &address);
    ~SystemdStandIn() override;

    QList<Call> calls() const;

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QString m_name;
    QDBusConnection m_bus;
    mutable QMutex m_lock;
    QList<Call> m_calls;
};
