#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>

#include <optional>

// The i3 IPC protocol that sway (and i3-compatible compositors) speak on SWAYSOCK: each message
// is "i3-ipc", the payload's length and the message type as native 32-bit integers, then the
// payload, JSON text.
namespace SwayIpc {

inline constexpr quint32 kSubscribe = 2;
inline constexpr quint32 kGetTree = 4;
inline constexpr quint32 kWindowEvent = 0x80000003;
// Far beyond any real tree; a longer message is not one.
inline constexpr quint32 kMaxPayload = 64 * 1024 * 1024;

QByteArray encode(quint32 type, QByteArrayView payload);

struct Message {
    quint32 type = 0;
    QByteArray payload;
};
enum class Take { message, incomplete, malformed };
// Takes the first whole message off the front of `buffer`.
Take takeMessage(QByteArray &buffer, Message *message);

// The focused window of a GET_TREE reply: the leaf container that has the focus.
std::optional<QJsonObject> focusedWindow(const QJsonObject &tree);
// The window a "window" event says got the focus; none for other changes.
std::optional<QJsonObject> focusedWindowOfEvent(const QJsonObject &event);

} // namespace SwayIpc
