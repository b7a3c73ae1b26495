#include "platform/linux/BusActivation.h"

namespace BusActivation {

namespace {
// As long as the bus itself gives a service to start (its default service_start_timeout), so
// that a slow first start is not reported as a failure while the call is still on its way.
constexpr int kTimeoutSeconds = 120;
} // namespace

QString objectPath(const QString &id)
{
    QString path = u'/' + id;
    path.replace(u'.', u'/').replace(u'-', u'_');
    return path;
}

QDBusMessage openMessage(const QString &id, const QString &link, const QString &activationToken)
{
    QDBusMessage message = QDBusMessage::createMethodCall(id, objectPath(id), QStringLiteral("org.freedesktop.Application"),
                                                          QStringLiteral("Open"));
    QVariantMap platformData;
    if (!activationToken.isEmpty()) {
        platformData.insert(QStringLiteral("activation-token"), activationToken);
        platformData.insert(QStringLiteral("desktop-startup-id"), activationToken);
    }
    message << QStringList{link} << platformData;
    return message;
}

QString stringArrayText(const QStringList &texts)
{
    QString out = QStringLiteral("[");
    for (const QString &text : texts) {
        if (out.size() > 1)
            out += QStringLiteral(", ");
        out += u'\'';
        for (const QChar c : text) {
            if (c == u'\\' || c == u'\'')
                out += u'\\' + QString(c);
            else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            else
                out += c;
        }
        out += u'\'';
    }
    return out + u']';
}

OpenerCommand openCommand(const QString &gdbus, const QString &id, const QString &link)
{
    return {gdbus,
            {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--timeout"),
             QString::number(kTimeoutSeconds), QStringLiteral("--dest"), id, QStringLiteral("--object-path"),
             objectPath(id), QStringLiteral("--method"), QStringLiteral("org.freedesktop.Application.Open"),
             stringArrayText({link}), QStringLiteral("{}")}};
}

} // namespace BusActivation
