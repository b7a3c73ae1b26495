/*
 * Answers StartTransientUnit on a bus and keeps the unit, mode, slice and process ids of each call
 * for a test to compare. The constructor registers the D-Bus types and then starts serving;
 * handleMessage() unpacks a call, records it and replies.
 */
#include "support/SystemdStandIn.h"

#include "platform/linux/TransientScope.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

SystemdStandIn::SystemdStandIn(const QString &address)
    : BusStandIn(QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"))
{
    TransientScope::registerTypes();
    start(address);
}

QString SystemdStandIn::introspect(const QString &) const
{
    return QStringLiteral("<interface name=\"org.freedesktop.systemd1.Manager\">"
                          "<method name=\"StartTransientUnit\"><arg type=\"s\" direction=\"in\"/>"
                          "<arg type=\"s\" direction=\"in\"/><arg type=\"a(sv)\" direction=\"in\"/>"
                          "<arg type=\"a(sa(sv))\" direction=\"in\"/><arg type=\"o\" direction=\"out\"/>"
                          "</method></interface>");
}

bool SystemdStandIn::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // The signature check guarantees the four arguments and their types, which the indexing below
    // relies on.
    if (message.member() != QLatin1String("StartTransientUnit") || message.signature() != QLatin1String("ssa(sv)a(sa(sv))"))
        return false;
    const QList<QVariant> arguments = message.arguments();
    Call call{arguments[0].toString(), arguments[1].toString(), {}, {}};
    QList<TransientScope::Property> properties;
    // QtDBus delivers arrays of structures still marshalled, so they have to be streamed out.
    arguments[2].value<QDBusArgument>() >> properties;
    for (const TransientScope::Property &property : properties) {
        const QVariant value = property.value.variant();
        // Other properties are ignored; a call without these two leaves the slice and the list
        // empty.
        if (property.name == QLatin1String("Slice"))
            call.slice = value.toString();
        else if (property.name == QLatin1String("PIDs"))
            value.value<QDBusArgument>() >> call.pids;
    }
    // Recorded before the reply, so a caller that has its answer finds the call already there.
    record(call);
    connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/systemd1/job/1")))));
    return true;
}
