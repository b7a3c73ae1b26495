/*
 * Serves a tray watcher on D-Bus from a thread of its own while other threads steer it.
 * startServing() starts run(), which builds the watcher on that thread, exports it, claims its
 * name and stays in the event loop until the destructor quits it. A mutex guards the item list;
 * the host flag and watcher pointer are atomics.
 */
#include "support/StatusNotifierWatcher.h"

#include "support/Wait.h"

#include <QDBusConnectionInterface>
#include <QMutexLocker>

QStringList StatusNotifierWatcher::items() const
{
    QMutexLocker locker(&m_lock);
    return m_items;
}

void StatusNotifierWatcher::RegisterStatusNotifierItem(const QString &service)
{
    {
        // Released before the signal goes out: the mutex is not recursive, so a directly connected
        // slot calling items() would deadlock.
        QMutexLocker locker(&m_lock);
        m_items.append(service);
    }
    Q_EMIT StatusNotifierItemRegistered(service);
}

void StatusNotifierWatcher::setHostRegistered(bool registered)
{
    m_hostRegistered = registered;
    // Emits on the watcher's thread: at once when called there, as in run(), otherwise queued for
    // its event loop.
    if (registered)
        QMetaObject::invokeMethod(this, [this] { Q_EMIT StatusNotifierHostRegistered(); });
}

StatusNotifierWatcherThread::~StatusNotifierWatcherThread()
{
    quit();
    wait();
}

QDBusConnection StatusNotifierWatcherThread::connect(const QString &name) const
{
    return m_address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                               : QDBusConnection::connectToBus(m_address, name);
}

bool StatusNotifierWatcherThread::startServing()
{
    start();
    QDBusConnection probe = connect(QStringLiteral("watcher-probe"));
    const bool serving = waitUntil([&] {
        return probe.interface()->isServiceRegistered(QString::fromLatin1(StatusNotifierWatcher::kService)).value();
    });
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher-probe"));
    return serving;
}

void StatusNotifierWatcherThread::run()
{
    QDBusConnection bus = connect(QStringLiteral("watcher"));
    StatusNotifierWatcher watcher;
    watcher.setHostRegistered(m_withHost);
    bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                           | QDBusConnection::ExportAllProperties);
    // Set before the name is claimed, so whoever sees this thread own it finds watcher() set.
    m_watcher = &watcher;
    bus.registerService(QString::fromLatin1(StatusNotifierWatcher::kService));
    exec();
    bus.unregisterService(QString::fromLatin1(StatusNotifierWatcher::kService));
    m_watcher = nullptr;
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
}
