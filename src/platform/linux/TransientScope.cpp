/*
 * Builds the D-Bus call that asks systemd for a scope around a running process; sending it is left
 * to the caller. The stream operators lay out the two structures for the wire, and registerTypes
 * tells Qt about them, which must happen before a message that carries their lists is marshalled.
 */
#include "platform/linux/TransientScope.h"

#include "platform/linux/SystemdUnits.h"

#include <QDBusMetaType>

// The order of the fields is the wire format, a string and then a variant; reading must follow the
// same order.
QDBusArgument &operator<<(QDBusArgument &argument, const TransientScope::Property &property)
{
    argument.beginStructure();
    argument << property.name << property.value;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TransientScope::Property &property)
{
    argument.beginStructure();
    argument >> property.name >> property.value;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const TransientScope::AuxiliaryUnit &unit)
{
    argument.beginStructure();
    argument << unit.name << unit.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, TransientScope::AuxiliaryUnit &unit)
{
    argument.beginStructure();
    argument >> unit.name >> unit.properties;
    argument.endStructure();
    return argument;
}

namespace TransientScope {

void registerTypes()
{
    // A static's initialiser runs once, even when several threads call this.
    static const bool registered = [] {
        qDBusRegisterMetaType<Property>();
        qDBusRegisterMetaType<QList<Property>>();
        qDBusRegisterMetaType<AuxiliaryUnit>();
        qDBusRegisterMetaType<QList<AuxiliaryUnit>>();
        return true;
    }();
    Q_UNUSED(registered);
}

// Escaping leaves no plain dash in the id, so appIDFromUnitName finds four pieces and the id at
// index 2. It also turns "%" into "\x25", so the second arg cannot hit a marker inside the id. The
// number is padded to 16 hex digits: 255 ends in "00ff".
QString unitName(const QString &desktopID, quint64 random)
{
    return QStringLiteral("app-pathwick-%1-%2.scope")
        .arg(QString::fromLatin1(SystemdUnits::escape(desktopID.toUtf8())))
        .arg(random, 16, 16, QChar(u'0'));
}

QDBusMessage startMessage(const QString &unit, pid_t pid, const QString &description)
{
    registerTypes();
    QDBusMessage message = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.systemd1"), QStringLiteral("/org/freedesktop/systemd1"),
        QStringLiteral("org.freedesktop.systemd1.Manager"), QStringLiteral("StartTransientUnit"));
    message.setAutoStartService(false);
    const QList<Property> properties{
        {QStringLiteral("Description"), QDBusVariant(description)},
        {QStringLiteral("Slice"), QDBusVariant(QStringLiteral("app.slice"))},
        {QStringLiteral("PIDs"), QDBusVariant(QVariant::fromValue(QList<uint>{uint(pid)}))},
    };
    // "fail" makes systemd refuse rather than replace a conflicting job. The empty list still
    // needs its type, which gives the argument its signature.
    message << unit << QStringLiteral("fail") << QVariant::fromValue(properties)
            << QVariant::fromValue(QList<AuxiliaryUnit>());
    return message;
}

} // namespace TransientScope
