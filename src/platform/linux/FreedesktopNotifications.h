#pragma once

#include "platform/Notifications.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

// org.freedesktop.Notifications on the session bus. Calls never wait: a session without the
// service answers with an error, which is dropped.
class FreedesktopNotifications : public QObject, public Notifications {
    Q_OBJECT
public:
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
};
