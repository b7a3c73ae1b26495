/*
 * Finds the focused window's application over sway's IPC socket and signals when it changes. A
 * direct question opens a short-lived connection, asks for the tree and waits for a bounded time.
 * Following uses a second, lasting connection: a socket notifier runs readEvents, which collects
 * bytes in m_buffer, cuts them into messages and compares each focused application with the last
 * one. Both paths turn a window into an ID through bundleIDForWindow. A closed connection or a
 * malformed message ends the following.
 */
#include "platform/linux/SwayRunningApplications.h"

#include "platform/linux/CompositorRunningApplications.h"
#include "platform/linux/SwayIpc.h"
#include "platform/linux/UnixSocket.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <cerrno>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSway, "com.zorvet.Pathwick.sway")

namespace {

std::optional<QJsonObject> jsonObject(const QByteArray &payload)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(payload, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Requests are a few bytes, far less than a socket's buffer, so one send takes all of it.
bool sendWhole(int fd, const QByteArray &bytes)
{
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process. A failed send gives -1, which never equals the size.
    return ::send(fd, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
}

// Appends what can be read now; false once the peer has closed or the socket failed.
bool readAvailable(int fd, QByteArray &buffer)
{
    char chunk[16384];
    while (true) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            buffer.append(chunk, got);
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

// Closes its descriptor on every way out of a function. Copying is deleted because two owners
// would close the same number twice, and -1 is allowed and means nothing to close.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::unique_ptr<SwayRunningApplications> SwayRunningApplications::fromEnvironment(ProcessAppResolver resolver,
                                                                                  IsApplication isApplication)
{
    const QString socket = qEnvironmentVariable("SWAYSOCK");
    if (socket.isEmpty())
        return nullptr;
    return std::make_unique<SwayRunningApplications>(socket, std::move(resolver), std::move(isApplication));
}

SwayRunningApplications::SwayRunningApplications(QString socketPath, ProcessAppResolver resolver,
                                                 IsApplication isApplication, QObject *parent)
    : ProcessRunningApplications(std::move(resolver), parent),
      m_socketPath(QFile::encodeName(socketPath)),
      m_isApplication(std::move(isApplication))
{
}

SwayRunningApplications::~SwayRunningApplications()
{
    stopFollowing();
}

std::optional<QString> SwayRunningApplications::frontmostBundleID() const
{
    // A connection of its own: on the event connection replies and events come in any order.
    const Descriptor socket(connectUnixSocket(m_socketPath));
    if (socket.get() < 0 || !sendWhole(socket.get(), SwayIpc::encode(SwayIpc::kGetTree, {})))
        return std::nullopt;
    // One deadline for the whole exchange, not for each read: if the first piece comes after 100
    // ms, the next poll waits at most about 150 ms of the 250.
    const QDeadlineTimer deadline(kQueryTimeout);
    QByteArray buffer;
    SwayIpc::Message reply;
    while (true) {
        // The buffer is tried before each wait, since one read may bring several messages or only
        // part of one. Whole messages of another type are dropped.
        const SwayIpc::Take taken = SwayIpc::takeMessage(buffer, &reply);
        if (taken == SwayIpc::Take::malformed)
            return std::nullopt;
        if (taken == SwayIpc::Take::message) {
            if (reply.type == SwayIpc::kGetTree)
                break;
            continue;
        }
        pollfd ready = {socket.get(), POLLIN, 0};
        // Once the deadline has passed the remaining time is 0, so poll returns at once and the
        // query gives up unless data is already there.
        const int waited = ::poll(&ready, 1, int(deadline.remainingTime()));
        if (waited < 0 && errno == EINTR)
            continue;
        if (waited <= 0 || !readAvailable(socket.get(), buffer)) {
            // A reply that ends with the connection still counts when it is whole.
            if (waited > 0 && SwayIpc::takeMessage(buffer, &reply) == SwayIpc::Take::message
                && reply.type == SwayIpc::kGetTree)
                break;
            return std::nullopt;
        }
    }
    const std::optional<QJsonObject> tree = jsonObject(reply.payload);
    const std::optional<QJsonObject> window = tree ? SwayIpc::focusedWindow(*tree) : std::nullopt;
    return window ? bundleIDForWindow(*window) : std::nullopt;
}

void SwayRunningApplications::startWatchingActivations()
{
    if (m_watching)
        return;
    // Set before anything can fail and not cleared by stopFollowing, so later calls return at the
    // top even after following has ended.
    m_watching = true;
    // The starting point for comparison: a first event for the application already in front emits
    // nothing.
    m_activeBundleID = frontmostBundleID();
    m_eventSocket = connectUnixSocket(m_socketPath);
    if (m_eventSocket < 0 || !sendWhole(m_eventSocket, SwayIpc::encode(SwayIpc::kSubscribe, R"(["window"])"))) {
        qCWarning(lcSway) << "Cannot follow the focus on" << m_socketPath;
        stopFollowing();
        return;
    }
    m_eventNotifier = std::make_unique<QSocketNotifier>(m_eventSocket, QSocketNotifier::Read);
    connect(m_eventNotifier.get(), &QSocketNotifier::activated, this, &SwayRunningApplications::readEvents);
}

void SwayRunningApplications::readEvents()
{
    // The end of the connection is only noted here. Messages already received are handled first,
    // because stopFollowing clears the buffer.
    const bool open = readAvailable(m_eventSocket, m_buffer);
    SwayIpc::Message message;
    while (true) {
        const SwayIpc::Take taken = SwayIpc::takeMessage(m_buffer, &message);
        if (taken == SwayIpc::Take::incomplete)
            break;
        if (taken == SwayIpc::Take::malformed) {
            // Nothing after a broken frame can be trusted to start where a message does.
            qCWarning(lcSway) << "Not an i3 IPC message on" << m_socketPath << "; no longer following the focus.";
            stopFollowing();
            return;
        }
        // The reply to the subscription arrives on this connection too and is skipped here.
        if (message.type != SwayIpc::kWindowEvent)
            continue;
        const std::optional<QJsonObject> event = jsonObject(message.payload);
        const std::optional<QJsonObject> window = event ? SwayIpc::focusedWindowOfEvent(*event) : std::nullopt;
        if (!window)
            continue;
        std::optional<QString> id = bundleIDForWindow(*window);
        // Moving between two windows of one application emits nothing. A window without an ID is
        // stored silently, so returning from it to the earlier application counts as a change and
        // is signalled.
        if (id == m_activeBundleID)
            continue;
        m_activeBundleID = id;
        if (id)
            Q_EMIT applicationActivated(*id);
    }
    if (!open)
        stopFollowing();
}

void SwayRunningApplications::stopFollowing()
{
    // The notifier goes before the descriptor is closed, so it never watches a number that is
    // closed or used again. A second call finds nothing to do, which lets the destructor call this
    // in any state.
    m_eventNotifier.reset();
    if (m_eventSocket >= 0)
        ::close(m_eventSocket);
    m_eventSocket = -1;
    m_buffer.clear();
}

std::optional<QString> SwayRunningApplications::bundleIDForWindow(const QJsonObject &window) const
{
    // A missing pid reads as 0 and a null app_id, which sway gives for Xwayland windows, as an
    // empty string.
    return applicationOfWindow(*this, m_isApplication, window.value(QLatin1String("pid")).toInteger(),
                               {window.value(QLatin1String("app_id")).toString()});
}
