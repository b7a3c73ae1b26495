#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>

#include <sys/types.h>

// The systemd call that moves a started application into a transient scope of its own, as
// desktop shells do (ScopeMover makes it).
namespace TransientScope {

// One property of the unit to start, as StartTransientUnit takes them: (sv).
struct Property {
    QString name;
    QDBusVariant value;
};
// A further unit to start with it: (sa(sv)). None is ever sent, but the call's type has them.
struct AuxiliaryUnit {
    QString name;
    QList<Property> properties;
};

// app-pathwick-<id, escaped>-<random>.scope, systemd's name for an application a launcher
// started; `random` tells scopes of the same application apart.
QString unitName(const QString &desktopID, quint64 random);

// org.freedesktop.systemd1.Manager.StartTransientUnit for a scope in app.slice holding `pid`. It
// never starts the user manager: a session without one simply has no scopes.
QDBusMessage startMessage(const QString &unit, pid_t pid, const QString &description);

// Makes the two structure types known to Qt's D-Bus marshalling; safe to call more than once.
void registerTypes();

} // namespace TransientScope

Q_DECLARE_METATYPE(TransientScope::Property)
Q_DECLARE_METATYPE(TransientScope::AuxiliaryUnit)

QDBusArgument &operator<<(QDBusArgument &argument, const TransientScope::Property &property);
const QDBusArgument &operator>>(const QDBusArgument &argument, TransientScope::Property &property);
QDBusArgument &operator<<(QDBusArgument &argument, const TransientScope::AuxiliaryUnit &unit);
const QDBusArgument &operator>>(const QDBusArgument &argument, TransientScope::AuxiliaryUnit &unit);
