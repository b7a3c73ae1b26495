#pragma once

#include "support/BusStandIn.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// A notification service on a private bus: it owns org.freedesktop.Notifications, records every
// Notify call and answers it with a fresh id, and presses a notification's button on request.
struct NotifyCall {
    uint id;
    QString appName;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
};

class NotificationsStandIn : public BusStandIn<NotifyCall> {
public:
    using Call = NotifyCall;

    // Connects to the bus at `address` and takes the name; throws std::runtime_error when it
    // cannot.
    explicit NotificationsStandIn(const QString &address);
    ~NotificationsStandIn() override { stop(); }
    // Emits ActionInvoked for the notification `id`, as a press of its button does.
    void invokeAction(uint id, const QString &actionKey);

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    QMutex m_numbering; // the next id and its call are taken together
};
