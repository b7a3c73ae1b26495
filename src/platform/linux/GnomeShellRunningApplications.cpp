/*
 * Learns which window has the focus from an extension inside GNOME Shell.
 * startWatchingActivations() subscribes to the change signal and then asks once for the present
 * focus; both paths end in focusChanged(), which hands the report to the base class. modifiers()
 * stands apart: it needs no object and waits for its answer.
 */
#include "platform/linux/GnomeShellRunningApplications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcShell, "com.zorvet.Pathwick.gnome-shell")

namespace {

QDBusMessage extensionCall(const QString &method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(GnomeShellRunningApplications::kService),
                                          QString::fromLatin1(GnomeShellRunningApplications::kObjectPath),
                                          QString::fromLatin1(GnomeShellRunningApplications::kInterface), method);
}

} // namespace

GnomeShellRunningApplications::GnomeShellRunningApplications(QDBusConnection bus, ProcessAppResolver resolver,
                                                             IsApplication isApplication, QObject *parent)
    : CompositorRunningApplications(std::move(resolver), std::move(isApplication), parent), m_bus(std::move(bus))
{
}

void GnomeShellRunningApplications::startWatchingActivations()
{
    if (m_watching)
        return;
    m_watching = true;
    // Qt delivers a signal subscribed to by a well-known name only from that name's owner of
    // the moment, and follows the name to a new owner when the Shell starts again.
    if (!m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kObjectPath), QString::fromLatin1(kInterface),
                       QStringLiteral("FocusChanged"), this, SLOT(focusChanged(QStringList, qint64))))
        qCWarning(lcShell) << "Cannot follow GNOME Shell's focus reports on the session bus.";
    // Asked after subscribing, so that a change of focus between the two steps is not missed. The
    // signal alone would say nothing until the next change.
    auto *asked = new QDBusPendingCallWatcher(m_bus.asyncCall(extensionCall(QStringLiteral("GetFocus"))), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QStringList, qint64> reply = *call;
        // The subscription made above is kept, so later signals are still followed.
        if (reply.isError()) {
            qCWarning(lcShell).noquote() << "GNOME Shell does not tell the window in front; its extension"
                                         << kExtension << "is not on:" << reply.error().message();
            return;
        }
        qCInfo(lcShell) << "Following the focused window through the GNOME Shell extension" << kExtension;
        focusChanged(reply.argumentAt<0>(), reply.argumentAt<1>());
    });
}

void GnomeShellRunningApplications::focusChanged(const QStringList &ids, qint64 pid)
{
    windowFocused(pid, ids);
}

std::optional<quint32> GnomeShellRunningApplications::modifiers(const QDBusConnection &bus)
{
    // Blocks the calling thread for at most kQueryTimeout, without running its event loop.
    const QDBusMessage reply = bus.call(extensionCall(QStringLiteral("GetModifiers")), QDBus::Block,
                                        int(kQueryTimeout.count()));
    // A timeout comes back as an error message and ends here too. No value means the modifiers are
    // unknown, while 0 means that none is held.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.signature() != QLatin1String("u"))
        return std::nullopt;
    return reply.arguments().value(0).toUInt();
}
