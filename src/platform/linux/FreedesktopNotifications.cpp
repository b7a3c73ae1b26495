/*
 * Sends desktop notifications over D-Bus without waiting and runs a callback when the button of
 * one is pressed. notify() sends the call, and the answer brings the id under which the callback
 * is kept in m_actions; the service's two signals look it up by that id, one to run it, the other
 * to forget it. Two counters shared by notify() and its answer handler bound the traffic.
 */
#include "platform/linux/FreedesktopNotifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

#include <algorithm>

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
const QString kActionKey = QStringLiteral("default");

Q_LOGGING_CATEGORY(lcNotifications, "com.zorvet.Pathwick.notifications")

} // namespace

FreedesktopNotifications::FreedesktopNotifications(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus))
{
    // The slots are matched by their text signature, so the types here must stay equal to the slot
    // declarations and to the signal's D-Bus arguments.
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
    if (m_onTheirWay >= kMostOnTheirWay) {
        ++m_notSent;
        return;
    }
    ++m_onTheirWay;
    // A label without a callback, or a callback without a label, gives a notification without a
    // button.
    const bool withAction = !actionLabel.isEmpty() && onAction;
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    const QVariantMap hints{{QStringLiteral("desktop-entry"), QStringLiteral("com.zorvet.Pathwick")}};
    // "default" is also the action of a click on the notification itself.
    const QStringList actions = withAction ? QStringList{kActionKey, actionLabel} : QStringList{};
    // The order and exact types are the Notify signature, hence the casts: 0 replaces no earlier
    // notification, and -1 leaves the time on screen to the service.
    call << QStringLiteral("Pathwick") << uint(0) << QStringLiteral("com.zorvet.Pathwick") << summary << body
         << actions << hints << int(-1);
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, withAction, onAction = std::move(onAction)](QDBusPendingCallWatcher *finished) {
                finished->deleteLater();
                // Runs for error answers too, so a failed call also frees its place. In a burst of
                // 20, 16 are sent and 4 counted; the sixteenth answer logs 4 and resets the count.
                if (--m_onTheirWay == 0 && m_notSent > 0) {
                    qCWarning(lcNotifications).noquote()
                        << QStringLiteral("%1 notifications were not shown: they came faster than the notification "
                                          "service took them (each is in the log)")
                               .arg(std::exchange(m_notSent, 0));
                }
                const QDBusPendingReply<uint> reply = *finished;
                if (withAction && reply.isValid()) {
                    // The service's ids grow: the smallest is the oldest.
                    if (m_actions.size() >= kMostWithButtons)
                        m_actions.remove(*std::min_element(m_actions.keyBegin(), m_actions.keyEnd()));
                    m_actions.insert(reply.value(), onAction);
                }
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
    // Removing an id that is not there does nothing, which is the case once its action has run.
    m_actions.remove(id);
}
