#pragma once

#include <QDBusMessage>
#include <QString>

// Handing a link to an application that the session bus starts (a desktop entry with
// DBusActivatable=true): org.freedesktop.Application.Open on the bus name that is the entry's
// id, sent by this program itself, which learns from the answer whether the link got there.
namespace BusActivation {

// The object path the desktop-entry convention gives the application with bus name `id`.
QString objectPath(const QString &id);

// org.freedesktop.Application.Open([link], platform data) for the application with bus name
// `id`. A token goes into the platform data under both names GLib uses for it.
QDBusMessage openMessage(const QString &id, const QString &link, const QString &activationToken);

} // namespace BusActivation
