#pragma once

#include "platform/linux/CompositorRunningApplications.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// The application in front under GNOME Shell on Wayland, which tells an ordinary client nothing
// about other windows: Pathwick's own Shell extension (pathwick@zorvet.com) publishes the
// focused window and each change of it on the Shell's connection. Pathwick asks and listens only
// to the connection that owns org.gnome.Shell, so a signal of the same name from anyone else is
// never heard.
class GnomeShellRunningApplications : public CompositorRunningApplications {
    Q_OBJECT
public:
    static constexpr char kService[] = "org.gnome.Shell";
    static constexpr char kObjectPath[] = "/com/zorvet/Pathwick/Shell";
    static constexpr char kInterface[] = "com.zorvet.Pathwick.Shell";
    static constexpr char kExtension[] = "pathwick@zorvet.com";
    // How long a question to the Shell may hold up a link when it does not answer.
    static constexpr std::chrono::milliseconds kQueryTimeout{250};

    GnomeShellRunningApplications(QDBusConnection bus, ProcessAppResolver resolver, IsApplication isApplication,
                                  QObject *parent = nullptr);

    void startWatchingActivations() override;
    static QString source() { return QStringLiteral("GNOME Shell"); }
    QString windowSource() const override { return source(); }

    // The keyboard's modifiers now, as the Shell knows them (Clutter's mask: Shift is 1); none
    // when the extension does not answer in time.
    static std::optional<quint32> modifiers(const QDBusConnection &bus);

private Q_SLOTS:
    void focusChanged(const QStringList &ids, qint64 pid);

private:
    QDBusConnection m_bus;
    bool m_watching = false;
};
