#include "platform/linux/TransientScope.h"

#include "platform/linux/SystemdUnits.h"

#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QRandomGenerator>

namespace {

Q_LOGGING_CATEGORY(lcScope, "com.zorvet.Pathwick.scope")

// Long enough for a user manager under load; nothing waits for the answer.
constexpr int kCallTimeoutMs = 10000;

} // namespace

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
    static const bool registered = [] {
        qDBusRegisterMetaType<Property>();
        qDBusRegisterMetaType<QList<Property>>();
        qDBusRegisterMetaType<AuxiliaryUnit>();
        qDBusRegisterMetaType<QList<AuxiliaryUnit>>();
        return true;
    }();
    Q_UNUSED(registered);
}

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
    message << unit << QStringLiteral("fail") << QVariant::fromValue(properties)
            << QVariant::fromValue(QList<AuxiliaryUnit>());
    return message;
}

void moveInto(QDBusConnection bus, pid_t pid, const QString &desktopID)
{
    const QString unit = unitName(desktopID, QRandomGenerator::global()->generate64());
    const QDBusMessage message = startMessage(unit, pid, QStringLiteral("%1, started by Pathwick").arg(desktopID));
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, kCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, unit, pid] {
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            qCDebug(lcScope).noquote() << QStringLiteral("Process %1 stays in this program's scope, not %2: %3")
                                              .arg(pid)
                                              .arg(unit, reply.error().message());
        } else {
            qCDebug(lcScope).noquote() << QStringLiteral("Process %1 runs in %2").arg(pid).arg(unit);
        }
        watcher->deleteLater();
    });
}

} // namespace TransientScope
