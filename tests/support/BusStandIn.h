#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QString>

#include <utility>

// A desktop service played on a private bus: a connection of its own that owns `service` and
// answers at `path`, and the calls it has recorded (`Call`), read from any thread. The bus
// reaches the object between `start` and `stop`, which each stand-in calls from its own
// constructor and destructor, so that no call finds it half made.
template <typename Call>
class BusStandIn : public QDBusVirtualObject {
public:
    BusStandIn(const QString &service, const QString &path)
        : m_service(service), m_path(path), m_name(QStringLiteral("stand-in-%1").arg(quintptr(this)))
    {
    }
    ~BusStandIn() override { stop(); }

    QList<Call> calls() const
    {
        QMutexLocker locker(&m_lock);
        return m_calls;
    }

protected:
    // Records `call` and returns how many calls there are now.
    qsizetype record(Call call)
    {
        QMutexLocker locker(&m_lock);
        m_calls.append(std::move(call));
        return m_calls.size();
    }
    QDBusConnection &bus() { return m_bus; }
    // Connects to the bus at `address` and takes the name; throws std::runtime_error when it
    // cannot.
    void start(const QString &address);
    void stop();

private:
    QString m_service;
    QString m_path;
    QString m_name;
    QDBusConnection m_bus{QString()};
    bool m_started = false;
    mutable QMutex m_lock;
    QList<Call> m_calls;
};

// Connects and takes the name, or throws; undoes both. Shared by every stand-in.
QDBusConnection connectStandIn(const QString &address, const QString &name, const QString &service,
                               const QString &path, QDBusVirtualObject *object);
void disconnectStandIn(QDBusConnection &bus, const QString &name, const QString &service, const QString &path);

template <typename Call>
void BusStandIn<Call>::start(const QString &address)
{
    m_bus = connectStandIn(address, m_name, m_service, m_path, this);
    m_started = true;
}

template <typename Call>
void BusStandIn<Call>::stop()
{
    if (std::exchange(m_started, false))
        disconnectStandIn(m_bus, m_name, m_service, m_path);
}
