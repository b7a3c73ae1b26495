#pragma once

#include "platform/linux/ProcessRunningApplications.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QSocketNotifier;

// The application in front under sway and other compositors that speak i3's IPC on SWAYSOCK:
// the focused window of the compositor's tree, and its "window" events for each change of
// focus. A window is its process's application, or else, for a process that maps to nothing,
// the installed application its app_id names.
class SwayRunningApplications : public ProcessRunningApplications {
    Q_OBJECT
public:
    // Whether `id` is an installed application's id.
    using IsApplication = std::function<bool(const QString &id)>;

    // How long a look at the tree may hold up a link when the compositor does not answer.
    static constexpr std::chrono::milliseconds kQueryTimeout{250};

    // Nothing when SWAYSOCK is not set.
    static std::unique_ptr<SwayRunningApplications> fromEnvironment(ProcessAppResolver resolver,
                                                                    IsApplication isApplication);

    SwayRunningApplications(QString socketPath, ProcessAppResolver resolver, IsApplication isApplication,
                            QObject *parent = nullptr);
    ~SwayRunningApplications() override;

    std::optional<QString> frontmostBundleID() const override;
    void startWatchingActivations() override;
    static QString source() { return QStringLiteral("sway"); }
    QString windowSource() const override { return source(); }

private:
    std::optional<QString> bundleIDForWindow(const QJsonObject &window) const;
    void readEvents();
    void stopFollowing();

    QByteArray m_socketPath;
    IsApplication m_isApplication;
    bool m_watching = false;
    int m_eventSocket = -1;
    std::unique_ptr<QSocketNotifier> m_eventNotifier;
    QByteArray m_buffer;
    std::optional<QString> m_activeBundleID;
};
