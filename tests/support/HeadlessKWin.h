#pragma once

#include "support/RunProgram.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// KDE Plasma's compositor for tests: Debian's kwin_wayland on a virtual 1280 x 800 output, without
// a lock screen, as the unprivileged TestUser, on the session bus it is given (a desktop's session
// bus, on which KWin owns org.kde.KWin). It runs from a copy of the program: the installed one has
// file capabilities that the sandbox refuses, and KWin loads its own Qt platform only under its
// own file name.
class HeadlessKWin {
public:
    HeadlessKWin() = default;
    ~HeadlessKWin();
    HeadlessKWin(const HeadlessKWin &) = delete;
    HeadlessKWin &operator=(const HeadlessKWin &) = delete;

    // Returns once KWin answers on the bus at `busAddress`. On failure says why in `error`;
    // `cannotRun` tells a machine without KWin (skip) from a KWin that failed (a fault).
    bool start(const QString &busAddress, QString *error, bool *cannotRun = nullptr);

    // WAYLAND_DISPLAY, as an absolute path that clients of any user can use.
    QString waylandDisplay() const { return m_waylandDisplay; }
    // The variables a client of this compositor needs, on top of `base`.
    QProcessEnvironment clientEnvironment(QProcessEnvironment base) const;
    // `program` and `arguments` as a command that runs as KWin's own user.
    QStringList asCompositorUser(const QString &program, const QStringList &arguments) const;

    // Runs `code` as a KWin script of its own and returns what it printed with print(), one line
    // each; empty when it failed, and then `error` says why.
    QStringList runScript(const QString &code, QString *error) const;
    // Calls a method of KWin's /Scripting object, as any client of the bus may; gdbus's answer.
    ProgramResult scripting(const QString &method, const QStringList &arguments) const;
    // What KWin wrote so far, for failure messages.
    QString log() const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_kwin;
    QString m_busAddress;
    QString m_runtimeDir;
    QString m_waylandDisplay;
};
