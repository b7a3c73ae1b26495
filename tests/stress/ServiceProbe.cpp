/*
 * Builds messages addressed to Pathwick's bus object and reads figures about a process from /proc.
 * The message helpers only fill in a call, so sending it and waiting for a reply stay with the
 * caller. The readings are snapshots of a moment.
 */
#include "ServiceProbe.h"

#include "intake/DBusService.h"

#include <QDir>
#include <QFile>

namespace ServiceProbe {

QDBusMessage call(const QString &interface, const QString &method, const QVariantList &arguments)
{
    QDBusMessage message =
        QDBusMessage::createMethodCall(PathwickBus::serviceName, PathwickBus::objectPath, interface, method);
    message.setArguments(arguments);
    return message;
}

QDBusMessage openCall(const QStringList &uris)
{
    return call(PathwickBus::applicationInterface, QStringLiteral("Open"), {uris, QVariantMap()});
}

QDBusMessage pingCall()
{
    return call(QStringLiteral("org.freedesktop.DBus.Peer"), QStringLiteral("Ping"), {});
}

qint64 residentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "VmRSS:   1234 kB" loses its six-character label and the padding, and the first word, 1234,
    // is the result. Without such a line the result is 0.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

int childCount(qint64 pid)
{
    // Children are listed under the thread that started them.
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        // A thread may end between the listing and this open; it is passed over.
        if (!children.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pids = children.readAll().simplified();
        // The ids are separated by spaces: "12 15 19" has two spaces and so three children.
        // simplified() has dropped the trailing space, which would otherwise count as one more.
        if (!pids.isEmpty())
            count += int(pids.count(' ')) + 1;
    }
    return count;
}

} // namespace ServiceProbe
