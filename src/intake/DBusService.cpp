#include "intake/DBusService.h"

#include "intake/ServiceRequests.h"
#include "intake/URLInterceptor.h"
#include "platform/ActivationToken.h"
#include "platform/RunningApplications.h"
#include "routing/Link.h"

#include <QDBusConnectionInterface>
#include <QDir>
#include <QTimer>
#include <QXmlStreamReader>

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

bool declaresInterface(const QString &introspection, const QString &interface)
{
    QXmlStreamReader reader(introspection);
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("interface")
            && reader.attributes().value(QLatin1String("name")) == interface)
            return true;
    }
    return false;
}

} // namespace

QString PathwickBus::describeOwner(const QDBusConnection &bus, const RunningApplications &processes)
{
    QDBusConnectionInterface *daemon = bus.interface();
    const QDBusReply<uint> pid = daemon ? daemon->servicePid(serviceName) : QDBusReply<uint>();
    if (!pid.isValid())
        return QStringLiteral("another process");
    const QString executable = processes.executableOfProcess(pid.value());
    return executable.isEmpty() ? QStringLiteral("pid %1").arg(pid.value())
                                : QStringLiteral("pid %1 (%2)").arg(pid.value()).arg(executable);
}

std::optional<QString> PathwickBus::foreignOwner(const QDBusConnection &bus, const RunningApplications &processes)
{
    const QDBusMessage introspect = QDBusMessage::createMethodCall(
        serviceName, objectPath, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    // As long as a cold start may take.
    const QDBusMessage reply = bus.call(introspect, QDBus::Block, 30000);
    if (reply.type() == QDBusMessage::ReplyMessage
        && declaresInterface(reply.arguments().value(0).toString(), pathwickInterface))
        return std::nullopt;
    // Nobody there and nothing to start, or no bus: the call that follows says so itself.
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown")
        || error == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner")
        || error == QLatin1String("org.freedesktop.DBus.Error.Disconnected"))
        return std::nullopt;
    return describeOwner(bus, processes);
}

ApplicationAdaptor::ApplicationAdaptor(DBusService *parent, URLInterceptor &interceptor,
                                       ServiceRequests &requests)
    : QDBusAbstractAdaptor(parent), m_call(*parent), m_interceptor(interceptor), m_requests(requests)
{
}

void ApplicationAdaptor::Activate(const QVariantMap &platformData)
{
    m_requests.activate(ActivationToken::fromPlatformData(platformData));
}

void ApplicationAdaptor::Open(const QStringList &uris, const QVariantMap &platformData)
{
    // Read before the reply goes out: senders such as `gio open` exit right after it.
    const std::optional<qint64> pid = m_call.calledFromDBus() ? senderPid(m_call.connection(), m_call.message()) : std::nullopt;
    m_interceptor.handleLinkRequest(uris, pid, ActivationToken::fromPlatformData(platformData));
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

PathwickAdaptor::PathwickAdaptor(DBusService *parent, URLInterceptor &interceptor, ServiceRequests &requests)
    : QDBusAbstractAdaptor(parent), m_call(*parent), m_interceptor(interceptor), m_requests(requests)
{
}

void PathwickAdaptor::OpenURLs(const QStringList &urls)
{
    OpenURLsWithPlatformData(urls, {});
}

void PathwickAdaptor::OpenURLsWithPlatformData(const QStringList &urls, const QVariantMap &platformData)
{
    // The good links go through whatever else the call holds; the caller learns which it could
    // not hand over.
    QList<Link> links;
    links.reserve(urls.size());
    QStringList refused;
    for (const QString &url : urls) {
        if (std::optional<Link> link = Link::parse(url)) {
            links.append(std::move(*link));
        } else {
            refused.append(QStringLiteral("Not an absolute URL: %1").arg(Link::printable(url)));
            logRefusedLink(url);
        }
    }
    const std::optional<qint64> pid = m_call.calledFromDBus() ? senderPid(m_call.connection(), m_call.message()) : std::nullopt;
    links.removeIf([&](const Link &link) { return m_interceptor.cameBack(link, pid); });
    if (!links.isEmpty())
        m_requests.openURLs(links, ActivationToken::fromPlatformData(platformData));
    if (!refused.isEmpty() && m_call.calledFromDBus())
        m_call.sendErrorReply(QDBusError::InvalidArgs, refused.join(u'\n'));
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
                         ServiceRequests &requests, const RunningApplications &processes, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)), m_processes(processes)
{
    new ApplicationAdaptor(this, interceptor, requests);
    new PathwickAdaptor(this, interceptor, requests);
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
        *message = QStringLiteral("%1 is already owned by %2")
                       .arg(PathwickBus::serviceName, PathwickBus::describeOwner(m_connection, m_processes));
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
