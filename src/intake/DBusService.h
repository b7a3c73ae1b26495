#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class DBusService;
class RunningApplications;
class ServiceRequests;
class URLInterceptor;

namespace PathwickBus {
inline const QString serviceName = QStringLiteral("com.zorvet.Pathwick");
inline const QString objectPath = QStringLiteral("/com/zorvet/Pathwick");
inline const QString applicationInterface = QStringLiteral("org.freedesktop.Application");
inline const QString pathwickInterface = QStringLiteral("com.zorvet.Pathwick");

// The process that holds the name on `bus`, for messages: "pid 1234 (/usr/bin/python3)", or as
// much of that as the bus and `processes` tell.
QString describeOwner(const QDBusConnection &bus, const RunningApplications &processes);
// When the name is held by a program that does not serve Pathwick's own interface at its object
// (a program that took the name by mistake or on purpose), that program as describeOwner() has
// it; else none, also when the bus cannot say. Asking starts Pathwick when nobody holds the name.
std::optional<QString> foreignOwner(const QDBusConnection &bus, const RunningApplications &processes);
} // namespace PathwickBus

// The freedesktop activation interface: how desktops hand links to the default browser.
class ApplicationAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")
public:
    ApplicationAdaptor(DBusService *parent, URLInterceptor &interceptor, ServiceRequests &requests);

public Q_SLOTS:
    void Activate(const QVariantMap &platformData);
    void Open(const QStringList &uris, const QVariantMap &platformData);
    void ActivateAction(const QString &actionName, const QVariantList &parameter,
                        const QVariantMap &platformData);

private:
    DBusService &m_call;
    URLInterceptor &m_interceptor;
    ServiceRequests &m_requests;
};

// The program's own interface, used by its command line.
class PathwickAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zorvet.Pathwick")
public:
    PathwickAdaptor(DBusService *parent, URLInterceptor &interceptor, ServiceRequests &requests);

public Q_SLOTS:
    void OpenURLs(const QStringList &urls);
    // The same with the command line's focus token, in platform data as Open takes it.
    void OpenURLsWithPlatformData(const QStringList &urls, const QVariantMap &platformData);
    void OpenFiles(const QStringList &paths);
    // A rules document, checked whole before anything changes; returns the line that says what
    // changed. Taken only from a process of the user this one runs as.
    QString ImportRules(const QByteArray &document, bool merge);

private:
    DBusService &m_call;
    URLInterceptor &m_interceptor;
    ServiceRequests &m_requests;
};

// The object at /com/zorvet/Pathwick carrying both interfaces, and the bus name. Qt hands the
// call's context to the adaptors' parent, so this object is the QDBusContext they read.
class DBusService : public QObject, public QDBusContext {
    Q_OBJECT
public:
    enum class Registration { registered, nameTaken, failed };

    // The desktop's links go to `interceptor`, everything else to `requests`; `processes` names
    // the program that holds the name when it is taken.
    DBusService(QDBusConnection connection, URLInterceptor &interceptor, ServiceRequests &requests,
                const RunningApplications &processes, QObject *parent = nullptr);
    ~DBusService() override;

    // Exports the object, then asks for the name. On failure `message` names the reason, and the
    // owner when the name is taken.
    Registration registerOnBus(QString *message);
    // Gives the name up while the object stays: calls already on their way to this process are
    // still answered, and the next link makes the bus start a new Pathwick. For quitting.
    void releaseName();

    // For the call being handled: asks the bus for the sending process without waiting for the
    // answer, then calls `handle` with it (none when the bus cannot say, or the call did not
    // come over the bus) and replies with what `handle` returns, an error message or nothing.
    // The reply waits for `handle`: senders such as `gio open` end once they have it, and their
    // process is read before. The calls are handled in the order they came.
    void afterSenderPid(std::function<QString(std::optional<qint64>)> handle);
    // Calls `then` once no call waits for its sender's pid: at once when none does, else on a
    // later turn of the event loop, after the last of them has been handled. Dropped when
    // `context` is gone.
    void whenNoCallWaits(QObject *context, std::function<void()> then);

Q_SIGNALS:
    // The connection to the session bus is gone.
    void busLost();

private:
    static constexpr int kBusCheckInterval = 2000;

    struct WaitingCall;
    void handleWaitingCalls();

    QDBusConnection m_connection;
    const RunningApplications &m_processes;
    bool m_ownsName = false;
    std::deque<std::shared_ptr<WaitingCall>> m_waitingCalls;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> m_whenNoCallWaits;
};
