#pragma once

#include <QString>

#include <optional>

// The desktop's default application for a MIME type, as GIO reads and writes it in the user's
// mimeapps.list; applications are named by desktop-entry id with its suffix.
namespace MimeDefaults {

std::optional<QString> defaultFor(const QString &type);
// Returns an empty text, or why it could not be set.
QString setDefaultFor(const QString &type, const QString &desktopID);
// The installed application's name in the user's language; nothing when it is not installed.
std::optional<QString> applicationName(const QString &desktopID);

} // namespace MimeDefaults
