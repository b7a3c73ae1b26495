#pragma once

#include <QString>
#include <QVariantMap>

// The focus token that comes with a request to open something: the Wayland activation token or
// the X11 startup id of the click that caused it. Handed on to the application that opens the
// link, it lets that application come to the front. Each token is good for one launch.
namespace ActivationToken {

// The token in the platform data of an org.freedesktop.Application call: its "activation-token",
// else its "desktop-startup-id". Empty when neither holds a text that could be a token (no
// control characters, at most kMaxLength characters); the call's links are opened all the same.
QString fromPlatformData(const QVariantMap &platformData);

// Platform data carrying `token` under both names, as GLib sends it; none for an empty token.
QVariantMap toPlatformData(const QString &token);

// Far longer than the tokens that compositors and startup notification make.
inline constexpr qsizetype kMaxLength = 1024;

} // namespace ActivationToken
