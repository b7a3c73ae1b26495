#include "app/ServiceClient.h"

#include "intake/DBusService.h"
#include "platform/ActivationToken.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QDBusMessage>

namespace {

QString errorText(const QDBusMessage &reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return {};
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments,
                  const RunningApplications &processes)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return QDBusMessage::createError(QDBusError::Disconnected,
                                         QStringLiteral("no D-Bus session bus: %1").arg(bus.lastError().message()));
    // Nothing goes to a program that only holds the name: it would take the links and open none.
    static const std::optional<QString> squatter = PathwickBus::foreignOwner(bus, processes);
    if (squatter)
        return QDBusMessage::createError(QDBusError::AccessDenied, ServiceClient::notPathwick(*squatter));
    QDBusMessage message = QDBusMessage::createMethodCall(PathwickBus::serviceName, PathwickBus::objectPath,
                                                          interface, method);
    message.setArguments(arguments);
    // Long enough for the bus to start the service; a cold start takes well under a second.
    const QDBusMessage reply = bus.call(message, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ErrorMessage) {
        // Qt's bus thread wakes this one on an error reply and only then goes on to pass the error
        // round its own objects; a program that ends at once races it, and the half torn-down Qt
        // prints warnings after our messages. The thread answers in order: once this ping is back,
        // it is done with the error.
        bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping")),
                 QDBus::Block, 1000);
    }
    return reply;
}

} // namespace

QString ServiceClient::notPathwick(const QString &owner)
{
    return QStringLiteral("%1 is held by %2, which is not Pathwick").arg(PathwickBus::serviceName, owner);
}

QString ServiceClient::openURLs(const QStringList &urls, const QString &activationToken,
                                const RunningApplications &processes)
{
    if (!activationToken.isEmpty()) {
        const QDBusMessage reply = call(PathwickBus::pathwickInterface, QStringLiteral("OpenURLsWithPlatformData"),
                                        {urls, ActivationToken::toPlatformData(activationToken)}, processes);
        // A Pathwick from before focus tokens still takes the links.
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
            return errorText(reply);
    }
    return errorText(call(PathwickBus::pathwickInterface, QStringLiteral("OpenURLs"), {urls}, processes));
}

QString ServiceClient::openFiles(const QStringList &absolutePaths, const RunningApplications &processes)
{
    return errorText(call(PathwickBus::pathwickInterface, QStringLiteral("OpenFiles"), {absolutePaths}, processes));
}

QString ServiceClient::activateAction(const QString &name, const RunningApplications &processes)
{
    return errorText(call(PathwickBus::applicationInterface, QStringLiteral("ActivateAction"),
                          {name, QVariantList(), QVariantMap()}, processes));
}

QString ServiceClient::activate(const QString &activationToken, const RunningApplications &processes)
{
    return errorText(call(PathwickBus::applicationInterface, QStringLiteral("Activate"),
                          {ActivationToken::toPlatformData(activationToken)}, processes));
}

bool ServiceClient::serviceRunning()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    QDBusConnectionInterface *daemon = bus.isConnected() ? bus.interface() : nullptr;
    if (!daemon)
        return false;
    const QDBusReply<bool> registered = daemon->isServiceRegistered(PathwickBus::serviceName);
    return registered.isValid() && registered.value();
}

QString ServiceClient::importRules(const QByteArray &document, bool merge, QString *summary,
                                   const RunningApplications &processes)
{
    const QDBusMessage reply =
        call(PathwickBus::pathwickInterface, QStringLiteral("ImportRules"), {document, merge}, processes);
    if (reply.type() == QDBusMessage::ReplyMessage)
        *summary = reply.arguments().value(0).toString();
    return errorText(reply);
}
