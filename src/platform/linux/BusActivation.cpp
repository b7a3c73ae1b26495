/*
 * Builds, without sending it, the Open call for a bus-activated application, deriving both
 * destination and object path from the one id.
 */
#include "platform/linux/BusActivation.h"

#include "platform/ActivationToken.h"

#include <QStringList>

namespace BusActivation {

QString objectPath(const QString &id)
{
    QString path = u'/' + id;
    // Object paths allow no dashes, so org.example.Web-App becomes /org/example/Web_App.
    path.replace(u'.', u'/').replace(u'-', u'_');
    return path;
}

QDBusMessage openMessage(const QString &id, const QString &link, const QString &activationToken)
{
    QDBusMessage message = QDBusMessage::createMethodCall(id, objectPath(id), QStringLiteral("org.freedesktop.Application"),
                                                          QStringLiteral("Open"));
    // Open takes an array of URIs first, so even a single link goes in a list.
    message << QStringList{link} << ActivationToken::toPlatformData(activationToken);
    return message;
}

} // namespace BusActivation
