/*
 * Puts the running program on the session bus and turns incoming D-Bus calls into requests to the
 * interceptor and to ServiceRequests. The two adaptors receive the calls and share the DBusService
 * as their call context. Calls that carry links are parked in its queue until the bus has named
 * the sender's process, then handled and answered in order of arrival; other calls are handled at
 * once. The PathwickBus functions serve the other side too: they tell whether the holder of the
 * name is really Pathwick.
 */
#include "intake/DBusService.h"

#include "intake/ServiceRequests.h"
#include "intake/URLInterceptor.h"
#include "platform/ActivationToken.h"
#include "platform/RunningApplications.h"
#include "routing/Link.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <optional>

#include <unistd.h>

namespace {

// Matches an `interface` element at any depth. Malformed or empty XML puts the reader in an error
// state, which also ends the loop, and the answer is false.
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

// The text is meant for messages, so each failed lookup falls back to a vaguer one: pid with
// executable, pid alone, then "another process".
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

// Empty means there is no reason to hold the next call back. The check blocks the calling thread
// and, as an ordinary method call, lets the bus start the service. Any outcome not recognised
// below, a timeout included, counts as a foreign owner.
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
    // The token is read now and travels with the links while the call waits. The empty text
    // returned makes the reply a plain success.
    m_call.afterSenderPid([this, uris, token = ActivationToken::fromPlatformData(platformData)](std::optional<qint64> pid) {
        m_interceptor.handleLinkRequest(uris, pid, token);
        return QString();
    });
}

void ApplicationAdaptor::ActivateAction(const QString &actionName, const QVariantList &,
                                        const QVariantMap &)
{
    if (actionName == QLatin1String("settings")) {
        m_requests.openSettings();
    } else if (actionName == QLatin1String("ask-next")) {
        // An error reply needs a D-Bus message to answer, hence the calledFromDBus() check here
        // and in the other methods; a direct call has none.
        if (!m_requests.askForNextLink() && m_call.calledFromDBus())
            m_call.sendErrorReply(QDBusError::NotSupported,
                                  QStringLiteral("Pathwick runs without a display and cannot ask; the next link goes "
                                                 "where the rules send it."));
    } else if (actionName == QLatin1String("quit")) {
        // After the reply, so the caller is not left waiting for a process that has gone.
        QTimer::singleShot(0, parent(), [this] { m_requests.quit(); });
    } else if (m_call.calledFromDBus()) {
        m_call.sendErrorReply(QDBusError::InvalidArgs,
                       QStringLiteral("Unknown action \"%1\"; the actions are settings, ask-next and quit.").arg(actionName));
    }
}

PathwickAdaptor::PathwickAdaptor(DBusService *parent, URLInterceptor &interceptor, ServiceRequests &requests)
    : QDBusAbstractAdaptor(parent), m_call(*parent), m_interceptor(interceptor), m_requests(requests)
{
}

void PathwickAdaptor::OpenURLs(const QStringList &urls)
{
    // The call context lives in the DBusService, not in the method, so the delayed reply still
    // answers this D-Bus call.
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
    // With two good links and one bad, the two are opened and the caller then gets an InvalidArgs
    // error naming the third. The lambda is mutable because it removes links from its own copy.
    m_call.afterSenderPid([this, links, refused, token = ActivationToken::fromPlatformData(platformData)](
                              std::optional<qint64> pid) mutable {
        const ProcessAncestry sender = m_interceptor.ancestryOf(pid);
        // Links that this sender is returning to Pathwick are dropped to break the loop. They are
        // not added to `refused`, so the caller sees no error for them.
        links.removeIf([&](const Link &link) { return m_interceptor.cameBack(link, sender); });
        if (!links.isEmpty())
            m_requests.openURLs(links, token);
        return refused.join(u'\n');
    });
}

void PathwickAdaptor::OpenFiles(const QStringList &paths)
{
    // All paths are checked before any is opened: one relative path refuses the whole call, unlike
    // OpenURLs, which passes on the good ones.
    for (const QString &path : paths) {
        if (!QDir::isAbsolutePath(path)) {
            if (m_call.calledFromDBus())
                m_call.sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Not an absolute path: %1").arg(path));
            return;
        }
    }
    m_requests.openFiles(paths);
}

QString PathwickAdaptor::ImportRules(const QByteArray &document, bool merge)
{
    if (m_call.calledFromDBus()) {
        // A session bus may let other users in (a daemon set up to listen on TCP, say): the
        // rules are this user's alone.
        QDBusConnectionInterface *bus = m_call.connection().interface();
        // The uid is asked for the message's sender. A lookup that fails is refused just like
        // another user's uid.
        const QDBusReply<uint> uid = bus ? bus->serviceUid(m_call.message().service()) : QDBusReply<uint>();
        if (!uid.isValid() || uid.value() != ::getuid()) {
            m_call.sendErrorReply(QDBusError::AccessDenied,
                                  QStringLiteral("Only a program of this user may change Pathwick's rules."));
            return {};
        }
    }
    const ServiceRequests::ImportReply reply = m_requests.importRules(document, merge);
    // Once an error reply is sent, Qt ignores the slot's return value, so the summary below does
    // not reach a D-Bus caller as well.
    if (!reply.error.isEmpty() && m_call.calledFromDBus())
        m_call.sendErrorReply(QDBusError::InvalidArgs, reply.error);
    return reply.summary;
}

DBusService::DBusService(QDBusConnection connection, URLInterceptor &interceptor,
                         ServiceRequests &requests, const RunningApplications &processes, QObject *parent)
    : QObject(parent), m_connection(std::move(connection)), m_processes(processes)
{
    // Both adaptors are children of the service, which deletes them; ExportAdaptors in
    // registerOnBus() finds them through that parentage.
    new ApplicationAdaptor(this, interceptor, requests);
    new PathwickAdaptor(this, interceptor, requests);
}

struct DBusService::WaitingCall {
    QDBusMessage message;
    std::function<QString(std::optional<qint64>)> handle;
    // Outer empty: still waiting. Outer set with an empty inner value: the bus answered, but the
    // sender is unknown. Only the outer one decides whether the call may be handled.
    std::optional<std::optional<qint64>> pid; // set once the bus has answered
};

// Runs `handle` with the sender's pid; the text it returns becomes the error reply, or a normal
// reply when empty. The bus is asked asynchronously, so the event loop keeps running meanwhile.
void DBusService::afterSenderPid(std::function<QString(std::optional<qint64>)> handle)
{
    if (!calledFromDBus()) {
        handle(std::nullopt);
        return;
    }
    setDelayedReply(true);
    // Copies the message, since the context's own is valid only during the slot. The queue and the
    // watcher's lambda share the entry.
    auto waiting = std::make_shared<WaitingCall>(WaitingCall{message(), std::move(handle), std::nullopt});
    // Queued before the bus is asked, so the queue keeps the order of arrival whatever order the
    // answers come in.
    m_waitingCalls.push_back(waiting);
    QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                      QStringLiteral("org.freedesktop.DBus"),
                                                      QStringLiteral("GetConnectionUnixProcessID"));
    ask << waiting->message.service();
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, waiting] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // A sender that has gone away has no process to read.
        waiting->pid = reply.isValid() && reply.value() != 0 ? std::optional<qint64>(reply.value()) : std::nullopt;
        handleWaitingCalls();
    });
}

// Only the front of the queue is looked at. If B's pid arrives before that of the earlier A, B
// stays; A's answer then releases both, A first.
void DBusService::handleWaitingCalls()
{
    while (!m_waitingCalls.empty() && m_waitingCalls.front()->pid) {
        const std::shared_ptr<WaitingCall> call = m_waitingCalls.front();
        // Taken off before its handler runs, so that a nested run of this loop could not handle
        // the same call twice.
        m_waitingCalls.pop_front();
        const QString error = call->handle(*call->pid);
        m_connection.send(error.isEmpty() ? call->message.createReply()
                                          : call->message.createErrorReply(QDBusError::InvalidArgs, error));
    }
    if (!m_waitingCalls.empty())
        return;
    // The list is emptied first, so each callback is used once. They are queued to their context's
    // event loop and do not run inside this method.
    for (auto &[context, then] : std::exchange(m_whenNoCallWaits, {})) {
        if (context)
            QMetaObject::invokeMethod(context, std::move(then), Qt::QueuedConnection);
    }
}

// With nothing waiting, `then` runs before this returns; otherwise it comes later through the
// event loop. Callers must cope with both.
void DBusService::whenNoCallWaits(QObject *context, std::function<void()> then)
{
    if (m_waitingCalls.empty()) {
        then();
        return;
    }
    m_whenNoCallWaits.emplace_back(context, std::move(then));
}

DBusService::~DBusService()
{
    // Calls whose sender the bus had not named yet are not handled any more; their callers learn so.
    for (const std::shared_ptr<WaitingCall> &call : m_waitingCalls)
        m_connection.send(call->message.createErrorReply(QDBusError::Failed, QStringLiteral("Pathwick quit before it could take this call")));
    // False when releaseName() has already given the name up or it was never obtained.
    if (m_ownsName)
        m_connection.unregisterService(PathwickBus::serviceName);
    m_connection.unregisterObject(PathwickBus::objectPath);
}

// Lets another process take the name while this one winds down. The object and the connection
// stay, so calls already waiting can still be answered. A second call does nothing.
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
    // Exported before the name is requested: calls can arrive as soon as the name is ours and must
    // find the object. Each failure after this point takes the export back.
    if (!m_connection.registerObject(PathwickBus::objectPath, this, QDBusConnection::ExportAdaptors)) {
        *message = QStringLiteral("cannot export %1 on the session bus").arg(PathwickBus::objectPath);
        return Registration::failed;
    }
    QDBusConnectionInterface *bus = m_connection.interface();
    // DontQueueService gives a definite answer now instead of a place in line behind the present
    // owner.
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
        // Kept apart from `failed` so that the caller can tell a name held by another process from
        // a bus that does not work.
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
    // The timer repeats, so busLost() is emitted at each check for as long as the connection is
    // down.
    watch->start(kBusCheckInterval);
    return Registration::registered;
}
