#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Readers of the /proc records that tell which application a process belongs to. Pure functions
// over bytes that may come from any process: whatever they are given, they return a value or
// nothing.
namespace ProcTexts {

// A process id as /proc writes it: decimal digits only, above zero.
std::optional<qint64> parsePid(QByteArrayView text);

// The value of `name` in a NUL-separated environment block (/proc/PID/environ); the first
// entry wins, as with getenv.
std::optional<QByteArray> environValue(QByteArrayView environ, QByteArrayView name);

// The desktop file GIO launched as process `pid`: its GIO_LAUNCHED_DESKTOP_FILE, but only when
// GIO_LAUNCHED_DESKTOP_FILE_PID names that very process (children inherit both variables).
std::optional<QString> launchedDesktopID(QByteArrayView environ, qint64 pid);
// The desktop file path behind launchedDesktopID(), as the variable has it.
std::optional<QByteArray> launchedDesktopFile(QByteArrayView environ, qint64 pid);

// A desktop file's id: its path below an "applications" folder with "/" turned into "-"
// (the basename when there is no such folder), without ".desktop".
std::optional<QString> desktopFileID(QByteArrayView path);

// The "name" key of the [Application] group of a Flatpak sandbox's /.flatpak-info.
std::optional<QString> flatpakAppID(QByteArrayView flatpakInfo);

// What /proc/PID/stat tells of a process's place among the others: its parent and when it
// started (field 22, clock ticks after boot). The command name in parentheses may hold anything,
// ')' and spaces too, so the fields are counted from the last ')'.
struct Stat {
    qint64 parentPid = 0; // 0 for the first processes, which have none
    quint64 startTime = 0;
};
std::optional<Stat> processStat(QByteArrayView stat);

// The PPid line of /proc/PID/status.
std::optional<qint64> parentPid(QByteArrayView status);

} // namespace ProcTexts
