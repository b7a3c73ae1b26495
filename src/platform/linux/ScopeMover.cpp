/*
 * Hands started processes over to systemd scopes without blocking the caller. The constructor
 * learns in two ways whether a user manager is there: a watcher reports changes of the name's
 * owner, and one query asks for the present state. moveInto reads that knowledge, then sends a
 * StartTransientUnit call whose reply is only logged.
 */
#include "platform/linux/ScopeMover.h"

#include "platform/linux/TransientScope.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>
#include <QRandomGenerator>

namespace {

Q_LOGGING_CATEGORY(lcScope, "com.zorvet.Pathwick.scope")

const QString kManager = QStringLiteral("org.freedesktop.systemd1");
// Long enough for a user manager under load; nothing waits for the answer.
constexpr int kCallTimeoutMs = 10000;

} // namespace

ScopeMover::ScopeMover(QDBusConnection bus, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_manager(kManager, m_bus, QDBusServiceWatcher::WatchForOwnerChange)
{
    // The two structures must be known to Qt's D-Bus marshalling before moveInto sends a message
    // that contains them.
    TransientScope::registerTypes();
    connect(&m_manager, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                m_managerPresent = !newOwner.isEmpty();
                // A manager that comes and goes again is worth saying again.
                if (*m_managerPresent)
                    m_saidNoManager = false;
            });
    // Asked after the watcher is connected, so a manager that appears in between is still noticed.
    // An error reply leaves the state unknown, and moveInto goes on calling.
    const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"))
                           << kManager;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        const QDBusPendingReply<bool> reply = *watcher;
        // A change seen meanwhile is newer than this answer.
        if (reply.isValid() && !m_managerPresent)
            m_managerPresent = reply.value();
        watcher->deleteLater();
    });
}

void ScopeMover::moveInto(pid_t pid, const QString &desktopID)
{
    // An empty optional does not equal false, so an unknown state goes on to the call; only a
    // known absence returns here.
    if (m_managerPresent == false) {
        // Once, not at every launch: a burst of links would fill the log with it.
        if (!std::exchange(m_saidNoManager, true))
            qCDebug(lcScope).noquote()
                << QStringLiteral("Process %1 stays in this program's scope: the session has no systemd user manager; "
                                  "the browsers it starts stay in it as long as there is none")
                       .arg(pid);
        return;
    }
    // The random part keeps two launches of the same desktop ID from asking for the same unit
    // name.
    const QString unit = TransientScope::unitName(desktopID, QRandomGenerator::global()->generate64());
    const QDBusMessage message =
        TransientScope::startMessage(unit, pid, QStringLiteral("%1, started by Pathwick").arg(desktopID));
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kCallTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, unit, pid] {
        const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
        if (reply.isError()) {
            // The unit and the error text go in with one arg call, so a percent sign and digit
            // inside either is not taken for a placeholder.
            qCDebug(lcScope).noquote() << QStringLiteral("Process %1 stays in this program's scope, not %2: %3")
                                              .arg(pid)
                                              .arg(unit, reply.error().message());
        } else {
            qCDebug(lcScope).noquote() << QStringLiteral("Process %1 runs in %2").arg(pid).arg(unit);
        }
        watcher->deleteLater();
    });
}
