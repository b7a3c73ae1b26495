#pragma once

#include "support/RunProgram.h"

#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// A Wayland compositor of its own for tests: Debian's sway, headless, drawing in software, with
// no input devices, one 1280 x 800 output and no Xwayland. sway refuses to run as root, so a test
// run as root runs it as the unprivileged TestUser; the programs it serves can run as that user
// through asSwayUser().
class HeadlessSway {
public:
    HeadlessSway() = default;
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway &) = delete;
    HeadlessSway &operator=(const HeadlessSway &) = delete;

    // Returns once sway answers on its IPC socket. On failure says why in `error`; `cannotRun`
    // tells a machine without sway (skip) from a sway that failed (a fault). `extraConfig` is
    // added to sway's configuration.
    bool start(QString *error, bool *cannotRun = nullptr, const QByteArray &extraConfig = {});

    // WAYLAND_DISPLAY, as an absolute path that clients of any user can use.
    QString waylandDisplay() const { return m_waylandDisplay; }
    // SWAYSOCK: the i3-style IPC socket.
    QString ipcSocket() const { return m_ipcSocket; }
    // The variables a client of this compositor needs, on top of `base`.
    QProcessEnvironment clientEnvironment(QProcessEnvironment base) const;
    // `program` and `arguments` as a command that runs as sway's own user.
    QStringList asSwayUser(const QString &program, const QStringList &arguments) const;

    // swaymsg against this compositor.
    ProgramResult message(const QStringList &arguments) const;
    // Every window (view) in `swaymsg -t get_tree`, floating ones too.
    QList<QJsonObject> windows() const;
    // The window whose app_id is `appID` and, when given, whose title is `title`.
    std::optional<QJsonObject> window(const QString &appID, const QString &title = QString()) const;
    // A picture of `area` of the output (all of it when empty), taken by grim.
    bool screenshot(const QString &path, QString *error, const QRect &area = {}) const;
    // What sway wrote so far, for failure messages.
    QString log() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_sway;
    QString m_runtimeDir;
    QString m_waylandDisplay;
    QString m_ipcSocket;
};
