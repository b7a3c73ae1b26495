/*
 * Puts a virtual object and a service name on a named bus connection, and takes both off again.
 */
#include "support/BusStandIn.h"

#include <QDBusError>

#include <stdexcept>

QDBusConnection connectStandIn(const QString &address, const QString &name, const QString &service,
                               const QString &path, QDBusVirtualObject *object)
{
    QDBusConnection bus = QDBusConnection::connectToBus(address, name);
    // The object comes before the name, so that whoever sees the name appear can already reach the
    // object.
    if (!bus.registerVirtualObject(path, object) || !bus.registerService(service))
        throw std::runtime_error("cannot stand in for " + service.toStdString() + ": "
                                 + bus.lastError().message().toStdString());
    return bus;
}

void disconnectStandIn(QDBusConnection &bus, const QString &name, const QString &service, const QString &path)
{
    // The name goes first, so that it does not outlive the object behind it.
    bus.unregisterService(service);
    bus.unregisterObject(path);
    QDBusConnection::disconnectFromBus(name);
}
