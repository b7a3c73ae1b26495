#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// org.freedesktop.Notifications on the session bus. Calls never wait: a session without the
// service answers with an error, which is dropped. A flood of notices (a stream of links that open
// nowhere) is bounded: past kMostOnTheirWay calls not yet answered, notices are not sent but
// counted, and the count is logged once the service has caught up; every call and its answer
// would otherwise be held in memory, and the memory kept once they are gone.
class FreedesktopNotifications : public QObject, public Notifications {
    Q_OBJECT
public:
    static constexpr int kMostOnTheirWay = 16;
    // Buttons of notifications the service never says it closed are forgotten past this many.
    static constexpr int kMostWithButtons = 64;

    explicit FreedesktopNotifications(QDBusConnection bus, QObject *parent = nullptr);

    void notify(const QString &summary, const QString &body, const QString &actionLabel,
                std::function<void()> onAction) override;

private Q_SLOTS:
    void actionInvoked(uint id, const QString &actionKey);
    void notificationClosed(uint id, uint reason);

private:
    QDBusConnection m_bus;
    // The notifications on screen that carry a button, by the id the service gave them.
    QHash<uint, std::function<void()>> m_actions;
    int m_onTheirWay = 0;
    int m_notSent = 0;
};
