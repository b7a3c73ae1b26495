/*
 * Watches for a tray that can show an icon and reports the result through the hostReady and noHost
 * signals. start subscribes to changes of the watcher's owner and to new hosts; each of these runs
 * check, which asks for one property asynchronously and passes the reply to answer. Three flags
 * make start effective once and limit each signal to a single emission.
 */
#include "platform/linux/StatusNotifierHosts.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace {

const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");

} // namespace

StatusNotifierHosts::StatusNotifierHosts(QDBusConnection bus, QObject *parent) : TrayHosts(parent), m_bus(std::move(bus))
{
}

void StatusNotifierHosts::start()
{
    if (std::exchange(m_started, true))
        return;
    const QString watcher = QString::fromLatin1(kWatcher);
    auto *owners = new QDBusServiceWatcher(watcher, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this, &StatusNotifierHosts::check);
    // Subscribed before the first check, so a host that registers while the query is under way
    // triggers another one.
    m_bus.connect(watcher, kWatcherPath, watcher, QStringLiteral("StatusNotifierHostRegistered"), this, SLOT(check()));
    check();
}

void StatusNotifierHosts::check()
{
    if (m_ready)
        return;
    QDBusMessage get = QDBusMessage::createMethodCall(QString::fromLatin1(kWatcher), kWatcherPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    // The interface has the same name as the service, hence kWatcher as the first argument of Get.
    get << QString::fromLatin1(kWatcher) << QStringLiteral("IsStatusNotifierHostRegistered");
    auto *asked = new QDBusPendingCallWatcher(m_bus.asyncCall(get), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError()) {
            answer(false, tr("No tray is running: nothing owns %1.").arg(QString::fromLatin1(kWatcher)));
            return;
        }
        answer(reply.value().variant().toBool(),
               tr("The tray's watcher (%1) has no host that shows items, such as a panel's tray.")
                   .arg(QString::fromLatin1(kWatcher)));
    });
}

void StatusNotifierHosts::answer(bool hostThere, const QString &why)
{
    // Several queries can be in flight at once; a reply that comes after the host was found must
    // neither repeat hostReady nor report a missing host.
    if (m_ready)
        return;
    if (hostThere) {
        m_ready = true;
        Q_EMIT hostReady();
    } else if (!std::exchange(m_told, true)) {
        // Told once, but the checks go on, so hostReady can still follow noHost.
        Q_EMIT noHost(why);
    }
}
