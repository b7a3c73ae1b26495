#pragma once

#include <QDBusConnection>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>

// The watcher side of the StatusNotifierItem protocol, standing in for a desktop's tray. Its
// introspection, which QtDBus builds from the properties and slots below, is what Qt reads to
// decide whether a host is there.
class StatusNotifierWatcher : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    static constexpr char kService[] = "org.kde.StatusNotifierWatcher";

    bool isHostRegistered() const { return m_hostRegistered; }
    // Whether a host that shows items has registered: none until then, as kded's watcher without
    // plasmashell. Switched on, it says so with StatusNotifierHostRegistered. From any thread.
    void setHostRegistered(bool registered);
    int protocolVersion() const { return 0; }
    QStringList items() const;

public Q_SLOTS:
    void RegisterStatusNotifierItem(const QString &service);
    void RegisterStatusNotifierHost(const QString &) {}

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString &service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex m_lock;
    QStringList m_items;
    std::atomic<bool> m_hostRegistered = true;
};

// Qt asks the watcher with blocking calls from the main thread, so the watcher answers from a
// thread and a bus connection of its own.
class StatusNotifierWatcherThread : public QThread {
public:
    // On the bus at `address`; the session bus of this process when empty. `withHost` false: a
    // watcher that no host has registered with yet.
    explicit StatusNotifierWatcherThread(QString address = QString(), bool withHost = true)
        : m_address(std::move(address)), m_withHost(withHost)
    {
    }
    ~StatusNotifierWatcherThread() override;

    StatusNotifierWatcher *watcher() const { return m_watcher; }
    // Starts the thread and waits until the watcher's name is on the bus.
    bool startServing();

protected:
    void run() override;

private:
    QDBusConnection connect(const QString &name) const;

    QString m_address;
    bool m_withHost;
    std::atomic<StatusNotifierWatcher *> m_watcher = nullptr;
};
