/*
 * Asks GNOME Shell about one extension and keeps the answer as a state. refresh() sends the
 * question and take() translates the answer; each outcome ends in changed(). switchOn() sends its
 * request and then refreshes, so the state comes from what the Shell reports. The calls are
 * asynchronous: until an answer arrives, state() returns the previous value.
 */
#include "platform/linux/GnomeShellExtension.h"

#include "platform/linux/GnomeShellRunningApplications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStandardPaths>

namespace {

const QString kExtensionsPath = QStringLiteral("/org/gnome/Shell");
const QString kExtensionsInterface = QStringLiteral("org.gnome.Shell.Extensions");

// The Shell's ExtensionState: ENABLED 1, DISABLED 2, ERROR 3, OUT_OF_DATE 4, INITIALIZED 6
// (loaded, never switched on), DEACTIVATING 7, ACTIVATING 8.
constexpr int kEnabled = 1;
constexpr int kError = 3;
constexpr int kOutOfDate = 4;

QDBusMessage extensionsCall(const QString &method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(GnomeShellRunningApplications::kService),
                                                       kExtensionsPath, kExtensionsInterface, method);
    call << QString::fromLatin1(GnomeShellRunningApplications::kExtension);
    return call;
}

} // namespace

GnomeShellExtension::GnomeShellExtension(QDBusConnection bus, bool installed, QObject *parent)
    : DesktopAddOn(parent), m_bus(std::move(bus)), m_installed(installed)
{
}

bool GnomeShellExtension::isInstalled()
{
    // locate() gives the first match in the user's and the system's data folders, or an empty
    // string when there is none.
    return !QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                   QStringLiteral("gnome-shell/extensions/%1/metadata.json")
                                       .arg(QString::fromLatin1(GnomeShellRunningApplications::kExtension)))
                .isEmpty();
}

QString GnomeShellExtension::name() const
{
    return tr("the Pathwick extension of GNOME Shell");
}

void GnomeShellExtension::refresh()
{
    auto *asked = new QDBusPendingCallWatcher(m_bus.asyncCall(extensionsCall(QStringLiteral("GetExtensionInfo"))), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        const QDBusPendingReply<QVariantMap> reply = *call;
        if (reply.isError()) {
            m_state = State::unknown;
            Q_EMIT changed();
            return;
        }
        take(reply.value());
    });
}

void GnomeShellExtension::take(const QVariantMap &info)
{
    // A Shell that has never seen the extension answers with nothing.
    if (info.isEmpty()) {
        // Only when the files are in place can a new login help, so without them the state stays
        // unknown.
        m_state = m_installed ? State::needsLogin : State::unknown;
    } else {
        // The Shell's numbers arrive as doubles, so 1.0 becomes 1 and means on. A missing key
        // gives 0, which falls through to off, as does 6.
        const int state = int(info.value(QStringLiteral("state")).toDouble());
        if (state == kEnabled)
            m_state = State::on;
        else if (state == kError || state == kOutOfDate)
            m_state = State::failed;
        else
            m_state = State::off;
    }
    Q_EMIT changed();
}

void GnomeShellExtension::switchOn()
{
    auto *asked = new QDBusPendingCallWatcher(m_bus.asyncCall(extensionsCall(QStringLiteral("EnableExtension"))), this);
    connect(asked, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *call) {
        call->deleteLater();
        // The answer itself is not examined: after an error the refresh still shows where the
        // extension stands.
        refresh();
    });
}
