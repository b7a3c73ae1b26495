#include "app/ServiceClient.h"

#include "intake/DBusService.h"

#include <QDBusConnection>
#include <QDBusMessage>

namespace {

QString call(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QStringLiteral("no D-Bus session bus: %1").arg(bus.lastError().message());
    QDBusMessage message = QDBusMessage::createMethodCall(PathwickBus::serviceName, PathwickBus::objectPath,
                                                          interface, method);
    message.setArguments(arguments);
    // Long enough for the bus to start the service; a cold start takes well under a second.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
    return {};
}

} // namespace

QString ServiceClient::openURLs(const QStringList &urls)
{
    return call(PathwickBus::pathwickInterface, QStringLiteral("OpenURLs"), {urls});
}

QString ServiceClient::openFiles(const QStringList &absolutePaths)
{
    return call(PathwickBus::pathwickInterface, QStringLiteral("OpenFiles"), {absolutePaths});
}

QString ServiceClient::activate()
{
    return call(PathwickBus::applicationInterface, QStringLiteral("Activate"), {QVariantMap()});
}
