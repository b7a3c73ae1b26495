/*
 * Shows desktop notifications over D-Bus and runs a callback when the user picks the action of
 * one. The constructor subscribes to the service's two signals; notify sends its call without
 * waiting, and the id in the reply becomes the key under which the callback is kept. A later
 * signal with that id either takes the callback out and runs it, or just drops it.
 */
#include "platform/linux/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kActionKey = QStringLiteral("default");

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // The slots are named by text, so a signature changed in the header still compiles here and
    // the connection then fails at run time.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                  SLOT(actionInvoked(uint, QString)));
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                  SLOT(notificationClosed(uint, uint)));
}

void FreedesktopNotifications::notify(const QString &summary, const QString &body, const QString &actionLabel,
                                      std::function<void()> onAction)
{
    if (!m_bus.isConnected())
        return;
    // A button needs both a label and a callback; with one missing, the notification is shown
    // without it and nothing is kept.
    const bool withAction = !actionLabel.isEmpty() && onAction;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("com.zorvet.Pathwick")}};
    // "default" is also the action of a click on the notification itself.
    const QStringList actions = withAction ? QStringList{kActionKey, actionLabel} : QStringList{};
    // Order and types must match the service's Notify method, hence the explicit uint and int. The
    // 0 replaces no earlier notification, and -1 leaves the display time to the service.
    call << QStringLiteral("Pathwick") << uint(0) << QStringLiteral("com.zorvet.Pathwick") << summary << body
         << actions << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, withAction, onAction = std::move(onAction)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                const QDBusPendingReply<uint> reply = *finished;
                // An error reply is not valid and carries no id to keep the callback under.
                if (withAction && reply.isValid())
                    m_actions.insert(reply.value(), onAction);
            });
}

void FreedesktopNotifications::actionInvoked(uint id, const QString &actionKey)
{
    const auto it = m_actions.constFind(id);
    if (it == m_actions.constEnd() || actionKey != kActionKey)
        return;
    // Taken out first: the action may open a window, and the service then closes the
    // notification while it runs.
    const std::function<void()> action = it.value();
    m_actions.erase(it);
    action();
}

void FreedesktopNotifications::notificationClosed(uint id, uint)
{
    // Does nothing when actionInvoked has already taken the entry out, or when the notification
    // had no action.
    m_actions.remove(id);
}
