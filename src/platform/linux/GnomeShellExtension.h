#pragma once

#include "platform/DesktopAddOn.h"

#include <QDBusConnection>

// Pathwick's GNOME Shell extension as the Shell's org.gnome.Shell.Extensions reports it: on,
// off, or unknown to a Shell that started before it was installed (it reads the extensions
// folders once, at login).
class GnomeShellExtension : public DesktopAddOn {
    Q_OBJECT
public:
    // `installed`: whether the extension's files are where the Shell looks.
    GnomeShellExtension(QDBusConnection bus, bool installed, QObject *parent = nullptr);

    // Whether the extension is installed where this program's data folders are.
    static bool isInstalled();

    QString name() const override;
    State state() const override { return m_state; }
    void refresh() override;
    void switchOn() override;

private:
    void take(const QVariantMap &info);

    QDBusConnection m_bus;
    bool m_installed;
    State m_state = State::unknown;
};
