#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

// Calls to a running Pathwick service and readings of its process, for tests that push it hard.
namespace ServiceProbe {

// org.freedesktop.Application.Open with these URIs and no platform data.
QDBusMessage openCall(const QStringList &uris);
// A call with any arguments to one of the service's methods.
QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments);
// org.freedesktop.DBus.Peer.Ping to the service's name.
QDBusMessage pingCall();

// The resident memory of a process, in KiB; 0 when it cannot be read.
qint64 residentKiB(qint64 pid);
// The processes that `pid` started and that are still running.
int childCount(qint64 pid);

} // namespace ServiceProbe
