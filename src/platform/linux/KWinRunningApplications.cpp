/*
 * Follows the active window by loading a script into KWin that calls back over the session bus.
 * The chain is asynchronous: loadScript() first unloads, then loads, scriptLoaded() takes the
 * script's id, and runScript() starts it. From then on reports arrive in WindowActivated(), which
 * accepts them only from the bus name in m_kwinOwner. A change of KWin's owner starts the chain
 * again, and the destructor unloads what m_loaded says is there.
 */
#include "platform/linux/KWinRunningApplications.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcKWin, "com.zorvet.Pathwick.kwin")

namespace {

const QString kScripting = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");
const QString kScriptFile = QStringLiteral("pathwick/kwin/focus.js");
// KWin answers on its own thread of work at once; a KWin that does not is not waited for long,
// at quit least of all.
constexpr int kCallTimeout = 1000;

QDBusMessage scriptingCall(const QString &method, const QVariantList &arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(KWinRunningApplications::kService),
                                                       kScripting, kScriptingInterface, method);
    call.setArguments(arguments);
    return call;
}

} // namespace

KWinRunningApplications::KWinRunningApplications(QDBusConnection bus, QString script, ProcessAppResolver resolver,
                                                 IsApplication isApplication, QObject *parent)
    : CompositorRunningApplications(std::move(resolver), std::move(isApplication), parent),
      m_bus(std::move(bus)),
      m_script(std::move(script))
{
}

KWinRunningApplications::~KWinRunningApplications()
{
    // Waits for the answer, at most kCallTimeout, so that KWin is not left running a script whose
    // reports have no receiver.
    if (m_loaded)
        unloadScript().waitForFinished();
    if (m_watching)
        m_bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

QString KWinRunningApplications::installedScript()
{
    // For a program in /opt/x/bin this is /opt/x/share/pathwick/kwin/focus.js, which goes before
    // an installed copy in the data folders. The canonical path returned below has no ".." or
    // symbolic link in it for KWin to resolve.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/") + kScriptFile;
    if (QFileInfo(beside).isFile())
        return QFileInfo(beside).canonicalFilePath();
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation, kScriptFile);
}

void KWinRunningApplications::startWatchingActivations()
{
    if (m_watching)
        return;
    // Set before the steps that can fail, so a later call does not try them again.
    m_watching = true;
    // The object must be on the bus before the script runs, or the script's first report would
    // find nobody. Only slots marked as scriptable are exported.
    if (!m_bus.registerObject(QString::fromLatin1(kObjectPath), this, QDBusConnection::ExportScriptableSlots)) {
        qCWarning(lcKWin) << "Cannot take KWin's focus reports on" << kObjectPath;
        return;
    }
    if (m_script.isEmpty()) {
        qCWarning(lcKWin) << "The KWin script" << kScriptFile << "is not installed; the window in front is unknown.";
        return;
    }
    // A KWin that starts again (after a crash, say) has lost the script: it is loaded again.
    auto *owners = new QDBusServiceWatcher(QString::fromLatin1(kService), m_bus,
                                           QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(owners, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &owner) {
                // Stored before the script is loaded, because reports are checked against it. When
                // KWin leaves the bus the owner is empty, and every report is then refused.
                m_kwinOwner = owner;
                // The script went with the old KWin, so the destructor has nothing to unload until
                // a new load succeeds.
                m_loaded = false;
                if (!owner.isEmpty())
                    loadScript();
            });
    // The watcher tells only of changes, so a KWin that is already running has to be asked for.
    // Asking after the watcher is set up leaves no gap between the two.
    m_kwinOwner = m_bus.interface()->serviceOwner(QString::fromLatin1(kService));
    if (m_kwinOwner.isEmpty())
        qCWarning(lcKWin) << "KWin is not on the session bus; the window in front is unknown until it is.";
    else
        loadScript();
}

void KWinRunningApplications::loadScript()
{
    // A Pathwick that ended without unloading its script (killed, say) left it loaded under the
    // same name, and KWin refuses a second one by that name.
    auto *unloading = new QDBusPendingCallWatcher(unloadScript(), this);
    // The load is sent only once the unload is answered, which keeps the two in order. Whether the
    // unload succeeded does not matter, as there is usually nothing to remove.
    connect(unloading, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        auto *loading = new QDBusPendingCallWatcher(
            m_bus.asyncCall(scriptingCall(QStringLiteral("loadScript"), {m_script, QString::fromLatin1(kPluginName)}),
                            kCallTimeout),
            this);
        connect(loading, &QDBusPendingCallWatcher::finished, this, &KWinRunningApplications::scriptLoaded);
    });
}

void KWinRunningApplications::scriptLoaded(QDBusPendingCallWatcher *call)
{
    call->deleteLater();
    const QDBusPendingReply<int> reply = *call;
    // Both tests are needed: KWin refuses with a negative id, while a failed call has the value 0,
    // which would pass for an id.
    if (reply.isError() || reply.value() < 0) {
        qCWarning(lcKWin).noquote() << "KWin did not load" << m_script << reply.error().message();
        return;
    }
    // Set before the script runs: even if running it fails, KWin holds the script and it must be
    // unloaded at the end.
    m_loaded = true;
    runScript(reply.value(), false);
}

// With id 3 the first call goes to /Scripting/Script3 and, if that fails, the second to /3.
// `olderPath` marks the second try, so there is no third.
void KWinRunningApplications::runScript(int id, bool olderPath)
{
    // KWin 6 keeps scripts under /Scripting, KWin 5 at the root.
    const QString path = olderPath ? QStringLiteral("/%1").arg(id) : QStringLiteral("/Scripting/Script%1").arg(id);
    auto *running = new QDBusPendingCallWatcher(
        m_bus.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(kService), path, kScriptInterface,
                                                       QStringLiteral("run")),
                        kCallTimeout),
        this);
    connect(running, &QDBusPendingCallWatcher::finished, this, [this, id, olderPath](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        if (!call->isError()) {
            qCInfo(lcKWin) << "Following the active window through KWin's script" << kPluginName;
            return;
        }
        if (!olderPath)
            return runScript(id, true);
        qCWarning(lcKWin).noquote() << "KWin did not run the script:" << call->error().message();
    });
}

QDBusPendingCall KWinRunningApplications::unloadScript()
{
    // Cleared when the request is sent, not when it is answered; only a later successful load sets
    // it again.
    m_loaded = false;
    return m_bus.asyncCall(scriptingCall(QStringLiteral("unloadScript"), {QString::fromLatin1(kPluginName)}),
                           kCallTimeout);
}

void KWinRunningApplications::WindowActivated(const QString &desktopFileName, int pid)
{
    // message() is valid only while a D-Bus call is being delivered, so this slot cannot be called
    // directly. The sender is a unique name such as ":1.42", which is why it is compared with the
    // stored owner and not with kService.
    const QString sender = message().service();
    if (m_kwinOwner.isEmpty() || sender != m_kwinOwner) {
        // Anyone on the bus can call; only KWin knows which window is active. Said once, so that
        // a caller that keeps trying does not fill the log.
        if (!std::exchange(m_refusedOne, true))
            qCWarning(lcKWin).noquote() << "Ignored a report of the active window from" << sender
                                        << "which is not KWin; such reports are ignored from now on without a word.";
        return;
    }
    windowFocused(pid, {desktopFileName});
}
