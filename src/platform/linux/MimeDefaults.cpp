/*
 * Asks GIO for the default application of a MIME type, sets it, and looks up display names.
 * Nothing is cached here: each call asks GIO anew and returns its text as a QString.
 */
#include "platform/linux/MimeDefaults.h"

#include "platform/linux/GLibPointers.h"

#include <gio/gdesktopappinfo.h>

namespace MimeDefaults {

std::optional<QString> defaultFor(const QString &type)
{
    // FALSE accepts handlers that take only local files, not URIs.
    GObjectPtr<GAppInfo> info(g_app_info_get_default_for_type(type.toUtf8().constData(), FALSE));
    // GIO may give an application without an id, which could not be named to a caller, so it
    // counts as no default.
    if (!info || !g_app_info_get_id(info.p))
        return std::nullopt;
    return QString::fromUtf8(g_app_info_get_id(info.p));
}

QString setDefaultFor(const QString &type, const QString &desktopID)
{
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new(desktopID.toUtf8().constData()));
    if (!info)
        return QStringLiteral("%1 is not installed").arg(desktopID);
    GError *error = nullptr;
    if (!g_app_info_set_as_default_for_type(G_APP_INFO(info.p), type.toUtf8().constData(), &error)) {
        // The message belongs to the GError, so it is copied before the error is freed.
        const QString message = QString::fromUtf8(error->message);
        g_error_free(error);
        return message;
    }
    return {};
}

std::optional<QString> applicationName(const QString &desktopID)
{
    GObjectPtr<GDesktopAppInfo> info(g_desktop_app_info_new(desktopID.toUtf8().constData()));
    if (!info)
        return std::nullopt;
    return QString::fromUtf8(g_app_info_get_display_name(G_APP_INFO(info.p)));
}

} // namespace MimeDefaults
