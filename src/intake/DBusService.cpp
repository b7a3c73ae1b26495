#include "intake/DBusService.h"

#include "intake/ServiceRequests.h"
#include "intake/URLInterceptor.h"
#include "platform/ActivationToken.h"
#include "routing/Link.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QTimer>

#include <optional>

namespace {

// The sending process as the bus knows it; a process that has gone away gives none.
std::optional<qint64> senderPid(const QDBusConnection &connection, const QDBusMessage &message)
{
    QDBusConnectionInterface *bus = connection.interface();
    if (!bus)
        return std::nullopt;
    const QDBusReply<uint> pid = bus->servicePid(message.service());
    if (!pid.isValid() || pid.value() == 0)
        return std::nullopt;
    return qint64(pid.value());
}

} // namespace

ApplicationAdaptor::ApplicationAdaptor(DBusService *parent, URLInterceptor &interceptor,
                                       ServiceRequests &requests)
    : QDBusAbstractAdaptor(parent), m_call(*parent), m_interceptor(interceptor), m_requests(requests)
{
}

void ApplicationAdaptor::Activate(const QVariantMap &)
{
    m_requests.activate();
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &platformData)
{
    // Read before the reply goes out: senders such as `gio open` exit right after it.
    const std::optional<qint64> pid = m_call.calledFromDBus() ? senderPid(m_call.connection(), m_call.message()) : std::nullopt;
    m_interceptor.handleGetURLs(uris, pid, ActivationToken::fromPlatformData(platformData));
}

void ApplicationAdaptor::ActivateAction(const QString &actionName, const QVariantList &,
                                        const QVariantMap &)
{
    if (actionName == QLatin1String("settings")) {
        m_requests.openSettings();
    } else if (actionName == QLatin1String("quit")) {
        // After the reply, so the caller is not left waiting for a process that has gone.
        QTimer::singleShot(0, parent(), [this] { m_requests.quit(); });
    } else if (m_call.calledFromDBus()) {
        m_call.sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Unknown action \"%1\"; the actions are settings and quit.").arg(actionName));
    }
}

PathwickAdaptor::PathwickAdaptor(DBusService *parent, ServiceRequests &requests)
    : QDBusAbstractAdaptor(parent), m_call(*parent), m_requests(requests)
{
}

void PathwickAdaptor::OpenURLs(const QStringList &urls)
{
    OpenURLsWithPlatformData(urls, {});
}

void PathwickAdaptor::OpenURLsWithPlatformData(const QStringList &urls, const QVariantMap &platformData)
{
    // All or nothing: the command line that sent them says which one it could not hand over.
    QList<Link> links;
    links.reserve(urls.size());
    for (const QString &url : urls) {
        std::optional<Link> link = Link::parse(url);
        if (!link) {
            if (m_call.calledFromDBus())
                m_call.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not an absolute URL: %1").arg(url));
            return;
        }
        links.append(std::move(*link));
    }
    m_requests.openURLs(links, ActivationToken::fromPlatformData(platformData));
}

void PathwickAdaptor::OpenFiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!QDir::isAbsolutePath(path)) {
            if (m_call.calledFromDBus())
                m_call.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not an absolute path: %1").arg(path));
            return;
        }
    }
    m_requests.openFiles(paths);
}

DBusService::DBusService(QDBusConnection connection, URLInterceptor &interceptor,
                         ServiceRequests &requests, QObject *parent)
    : QObject(parent), m_connection(std::move(connection))
{
    new ApplicationAdaptor(this, interceptor, requests);
    new PathwickAdaptor(this, requests);
}

DBusService::~DBusService()
{
    if (m_ownsName)
        m_connection.unregisterService(PathwickBus::serviceName);
    m_connection.unregisterObject(PathwickBus::objectPath);
}

void DBusService::releaseName()
{
    if (std::exchange(m_ownsName, false) && m_connection.isConnected())
        m_connection.unregisterService(PathwickBus::serviceName);
}

DBusService::Registration DBusService::registerOnBus(QString *message)
{
    if (!m_connection.isConnected()) {
        *message = QStringLiteral("no D-Bus session bus: %1").arg(m_connection.lastError().message());
        return Registration::failed;
    }
    if (!m_connection.registerObject(PathwickBus::objectPath, this, QDBusConnection::ExportAdaptors)) {
        *message = QStringLiteral("cannot export %1 on the session bus").arg(PathwickBus::objectPath);
        return Registration::failed;
    }
    QDBusConnectionInterface *bus = m_connection.interface();
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply = bus->registerService(
        PathwickBus::serviceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid()) {
        m_connection.unregisterObject(PathwickBus::objectPath);
        *message = QStringLiteral("cannot ask for %1: %2").arg(PathwickBus::serviceName, reply.error().message());
        return Registration::failed;
    }
    if (reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        m_connection.unregisterObject(PathwickBus::objectPath);
        const QString owner = bus->serviceOwner(PathwickBus::serviceName).value();
        const QDBusReply<uint> pid = bus->servicePid(PathwickBus::serviceName);
        *message = QStringLiteral("%1 is already owned by %2%3")
                       .arg(PathwickBus::serviceName, owner.isEmpty() ? QStringLiteral("another process") : owner,
                            pid.isValid() ? QStringLiteral(" (pid %1)").arg(pid.value()) : QString());
        return Registration::nameTaken;
    }
    m_ownsName = true;
    // The session is over when its bus goes away (logout): end with the normal termination
    // steps rather than linger without a way for links to arrive.
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] {
        if (!m_connection.isConnected())
            Q_EMIT busLost();
    });
    watch->start(kBusCheckInterval);
    return Registration::registered;
}
