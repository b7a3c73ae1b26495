#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Application ids in systemd unit names and in the cgroup paths of /proc/PID/cgroup. Pure
// functions over bytes that may come from any process: whatever they are given, they return an
// id or nothing.
namespace SystemdUnits {

using UnitParser = std::optional<QString> (*)(QByteArrayView unit);

// The desktop conventions for application units:
//   app[-<launcher>]-<id>[@<random>].service   (also the older app[-<launcher>]-<id>-autostart.service)
//   app[-<launcher>]-<id>-<random>.scope
//   app[-<launcher>]-<id>-<random>.slice and app-<id>.slice
// with the id's own "-" written "\x2d".
std::optional<QString> appIDFromUnitName(QByteArrayView unit);

// Snap's units, snap.<snap>.<app>.service and snap.<snap>.<app>-<uuid>.scope, give the id of the
// desktop entry snapd installs for that application: "<snap>_<app>".
std::optional<QString> snapIDFromUnitName(QByteArrayView unit);

// The id the innermost unit of the process's systemd cgroup maps to under `parser`, looking
// outwards from the innermost one; only the unified hierarchy and the named systemd one count.
std::optional<QString> idFromCgroup(QByteArrayView cgroupFile, UnitParser parser);

// Undoes systemd's "\xNN" escapes; nothing when the text holds any other backslash.
std::optional<QByteArray> unescape(QByteArrayView escaped);

// The text as one piece of a unit name, escaped as systemd-escape does: ASCII letters, digits,
// ':', '_' and '.' (but not a leading one) stay, every other byte becomes "\xNN".
QByteArray escape(QByteArrayView text);

} // namespace SystemdUnits
