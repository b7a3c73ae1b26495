#pragma once

#include "platform/TrayHosts.h"

#include <QDBusConnection>

// The StatusNotifierItem tray of a Wayland session: the owner of org.kde.StatusNotifierWatcher
// (plasmashell, kded, GNOME's AppIndicator extension, waybar...) and whether a host that shows
// items has registered with it. Followed for the whole session, so that a tray that starts after
// the program (plasmashell, or the extension, at login) gets the icon; a watcher without a host
// (kded alone) shows nothing, and that is said.
class StatusNotifierHosts : public TrayHosts {
    Q_OBJECT
public:
    static constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";

    explicit StatusNotifierHosts(QDBusConnection bus, QObject *parent = nullptr);

    void start() override;

private Q_SLOTS:
    void check();

private:
    void answer(bool hostThere, const QString &why);

    QDBusConnection m_bus;
    bool m_started = false;
    bool m_ready = false;
    bool m_told = false;
};
