#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "support/TestUser.h"

// What the desktops' compositors of the tests share (HeadlessKWin, HeadlessGnomeShell): a folder
// of their own with a runtime folder and a home that belong to TestUser, their programs started
// as that user with their output in one log, the session bus they serve, and the Wayland socket
// their clients use.
class DesktopCompositor {
public:
    virtual ~DesktopCompositor();
    DesktopCompositor(const DesktopCompositor &) = delete;
    DesktopCompositor &operator=(const DesktopCompositor &) = delete;

    // WAYLAND_DISPLAY, as an absolute path that clients of any user can use.
    QString waylandDisplay() const { return m_waylandDisplay; }
    // The variables a client of this compositor needs, on top of `base`.
    QProcessEnvironment clientEnvironment(QProcessEnvironment base) const;
    // `program` and `arguments` as a command that runs as the compositor's own user.
    QStringList asCompositorUser(const QString &program, const QStringList &arguments) const;
    // What the compositor and its helpers wrote so far, for failure messages.
    QString log() const;
    // XDG_CURRENT_DESKTOP of its sessions.
    virtual QString desktopName() const = 0;

protected:
    DesktopCompositor() = default;

    // Makes the folders and says who the user is; false with `error` (and `cannotRun`) set when
    // that cannot be.
    bool prepare(QString *error, bool *cannotRun);
    QString runtimeDir() const { return m_dir.filePath(QStringLiteral("runtime")); }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The compositor's environment: its own runtime folder and home, on the bus at `busAddress`.
    QProcessEnvironment environment(const QString &busAddress) const;
    // Starts `program` as the compositor's user into the log; kept, and stopped at the end.
    QProcess *startAsUser(const QProcessEnvironment &environment, const QString &program, const QStringList &arguments);
    void setWaylandSocket(const QString &name) { m_waylandDisplay = runtimeDir() + u'/' + name; }
    // Whether the process started last (the compositor itself) still runs.
    bool running() const;

    std::optional<TestUser::Account> m_account;
    QString m_busAddress;

private:
    QTemporaryDir m_dir;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    QString m_waylandDisplay;
};
