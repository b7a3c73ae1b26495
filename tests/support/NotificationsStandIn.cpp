/*
 * Answers Notify calls on a bus as a notification service would, without showing anything. The
 * constructor claims the service name; handleMessage records each call and replies with its id,
 * which invokeAction can later send back in a signal.
 */
#include "support/NotificationsStandIn.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QMutexLocker>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");

} // namespace

NotificationsStandIn::NotificationsStandIn(const QString &address) : BusStandIn(kService, kPath)
{
    start(address);
}

void NotificationsStandIn::invokeAction(uint id, const QString &actionKey)
{
    QDBusMessage signal = QDBusMessage::createSignal(kPath, kService, QStringLiteral("ActionInvoked"));
    signal << id << actionKey;
    bus().send(signal);
}

QString NotificationsStandIn::introspect(const QString &) const
{
    return QStringLiteral("<interface name=\"org.freedesktop.Notifications\">"
                          "<method name=\"Notify\"><arg type=\"s\" direction=\"in\"/><arg type=\"u\" direction=\"in\"/>"
                          "<arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/><arg type=\"s\" direction=\"in\"/>"
                          "<arg type=\"as\" direction=\"in\"/><arg type=\"a{sv}\" direction=\"in\"/>"
                          "<arg type=\"i\" direction=\"in\"/><arg type=\"u\" direction=\"out\"/></method>"
                          "<signal name=\"ActionInvoked\"><arg type=\"u\"/><arg type=\"s\"/></signal>"
                          "</interface>");
}

bool NotificationsStandIn::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // The signature fixes the number and types of the arguments, so the indexes below cannot run
    // past the end of the list.
    if (message.member() != QLatin1String("Notify") || message.signature() != QLatin1String("susssasa{sv}i"))
        return false;
    const QList<QVariant> arguments = message.arguments();
    QMutexLocker locker(&m_numbering);
    // Ids count from 1: with two calls recorded, the next one gets 3.
    const uint id = uint(calls().size() + 1);
    // The hints arrive as a still packed QDBusArgument, hence the cast. Recording comes before the
    // reply, so a caller that has its id finds its call here.
    record({id, arguments[0].toString(), arguments[3].toString(), arguments[4].toString(),
            arguments[5].toStringList(), qdbus_cast<QVariantMap>(arguments[6])});
    connection.send(message.createReply(QVariant::fromValue(id)));
    return true;
}
