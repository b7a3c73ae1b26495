#pragma once

#include "support/DesktopCompositor.h"
#include "support/RunProgram.h"

#include <optional>

// GNOME Shell for tests: Debian's, headless on a virtual 1280 x 800 monitor, Wayland only, as
// the unprivileged TestUser, on the session bus it is given. It needs logind on a system bus, so
// it gets one of its own (a dbus-daemon, with python3-dbusmock's logind). Its settings live in a
// key file in its home, where the extensions it is to run are switched on; one of them, the
// test's own, lets the test Eval JavaScript in the Shell.
class HeadlessGnomeShell : public DesktopCompositor {
public:
    // Returns once the Shell answers ShellVersion on the bus at `busAddress` and takes Eval.
    // `dataDirs` is its XDG_DATA_DIRS, where it finds installed extensions; `extensions` are
    // switched on. On failure says why in `error`; `cannotRun` tells a machine without GNOME
    // Shell (skip) from a Shell that failed (a fault).
    bool start(const QString &busAddress, const QString &dataDirs, const QStringList &extensions, QString *error,
               bool *cannotRun = nullptr);
    QString desktopName() const override { return QStringLiteral("GNOME"); }

    // The value of `code` evaluated in the Shell, as JSON; none when it threw.
    std::optional<QString> eval(const QString &code) const;
    // Calls `method` at `path` on org.gnome.Shell, as any client may; gdbus's answer.
    ProgramResult call(const QString &path, const QString &method, const QStringList &arguments) const;
};
