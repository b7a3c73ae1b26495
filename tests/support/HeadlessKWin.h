#pragma once

#include "support/DesktopCompositor.h"
#include "support/RunProgram.h"

// KDE Plasma's compositor for tests: Debian's kwin_wayland on a virtual 1280 x 800 output, without
// a lock screen, as the unprivileged TestUser, on the session bus it is given (a desktop's session
// bus, on which KWin owns org.kde.KWin). It runs from a copy of the program: the installed one has
// file capabilities that the sandbox refuses, and KWin loads its own Qt platform only under its
// own file name.
class HeadlessKWin : public DesktopCompositor {
public:
    // Returns once KWin answers on the bus at `busAddress`. On failure says why in `error`;
    // `cannotRun` tells a machine without KWin (skip) from a KWin that failed (a fault).
    bool start(const QString &busAddress, QString *error, bool *cannotRun = nullptr);
    QString desktopName() const override { return QStringLiteral("KDE"); }

    // Runs `code` as a KWin script of its own and returns what it printed with say(), one line
    // each; empty when it failed, and then `error` says why.
    QStringList runScript(const QString &code, QString *error) const;
    // Starts Plasma's desktop shell (plasmashell, with its activity manager and kded5's
    // StatusNotifierWatcher) on this KWin, and returns once its tray has registered as the
    // watcher's host. `cannotRun` says that Plasma's desktop is not installed (skip).
    bool startPlasmaShell(QString *error, bool *cannotRun);
    // The process id of plasmashell once started, else 0.
    qint64 plasmaShell() const { return m_plasmaShell; }
    // Presses and releases each key (a Linux key code) on KWin's seat, as a keyboard does;
    // false with `error` set when KWin did not take them.
    bool pressKeys(const QList<int> &keys, QString *error) const;
    // gdbus's answer to a call on the session bus, made as any client of it.
    ProgramResult callBus(const QString &name, const QString &path, const QString &method, const QStringList &arguments) const;
    // Calls a method of KWin's /Scripting object, as any client of the bus may; gdbus's answer.
    ProgramResult scripting(const QString &method, const QStringList &arguments) const;

private:
    bool allowKeys(QString *error) const;
    qint64 m_plasmaShell = 0;
    ProgramResult callKWin(const QString &path, const QString &method, const QStringList &arguments) const;
};
