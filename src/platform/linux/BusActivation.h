#pragma once

#include "platform/Workspace.h"

#include <QDBusMessage>
#include <QString>
#include <QStringList>

// Handing a link to an application that the session bus starts (a desktop entry with
// DBusActivatable=true): org.freedesktop.Application.Open on the bus name that is the entry's
// id, sent by gdbus, which waits for the answer and reports a failure in its exit status.
// `gio launch` sends that call without waiting and exits before it has left, so such
// applications never got the link while the launch counted as a success.
namespace BusActivation {

// The object path the desktop-entry convention gives the application with bus name `id`.
QString objectPath(const QString &id);

// org.freedesktop.Application.Open([link], platform data) for the application with bus name
// `id`. A token goes into the platform data under both names GLib uses for it.
QDBusMessage openMessage(const QString &id, const QString &link, const QString &activationToken);

// The strings as an array in GVariant's text format, each quoted so that it reads back
// unchanged, whatever it holds.
QString stringArrayText(const QStringList &texts);

// gdbus call --session --dest <id> --object-path <path> --method org.freedesktop.Application.Open
//   [<link>] {}
OpenerCommand openCommand(const QString &gdbus, const QString &id, const QString &link);

} // namespace BusActivation
