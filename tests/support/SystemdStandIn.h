#pragma once

#include "support/BusStandIn.h"

#include <QList>
#include <QString>

// A user manager of sorts on a private bus: it owns org.freedesktop.systemd1 and records every
// StartTransientUnit call, answering each with a job path, as systemd does.
struct SystemdCall {
    QString unit;
    QString mode;
    QString slice;
    QList<uint> pids;
};

class SystemdStandIn : public BusStandIn<SystemdCall> {
public:
    using Call = SystemdCall;

    // Connects to the bus at `address` and takes the name; throws std::runtime_error when it
    // cannot.
    explicit SystemdStandIn(const QString &address);
    ~SystemdStandIn() override { stop(); }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;
};
