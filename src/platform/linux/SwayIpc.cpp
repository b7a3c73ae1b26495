/*
 * Frames and parses sway's IPC messages and picks the focused window out of their JSON. Received
 * bytes gather in the caller's buffer, and takeMessage cuts one whole message off its front per
 * call, so a caller can repeat it until no message is returned. The window comes from a full tree
 * or from a focus event, and both pass the same isWindow test.
 */
#include "platform/linux/SwayIpc.h"

#include <QJsonArray>

#include <algorithm>
#include <cstring>

namespace SwayIpc {

namespace {

constexpr QByteArrayView kMagic("i3-ipc");
// The magic, then the payload length and the type as 32-bit words: 14 bytes.
constexpr qsizetype kHeaderSize = 6 + 2 * sizeof(quint32);

// The words start at offset 6, which is not aligned for a quint32, so they are copied out, in the
// machine's own byte order.
quint32 readWord(const char *at)
{
    quint32 value = 0;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// Split containers share the type "con" with windows, so a window must also have no children and a
// process id above zero.
bool isWindow(const QJsonObject &node)
{
    const QString type = node.value(QLatin1String("type")).toString();
    return (type == QLatin1String("con") || type == QLatin1String("floating_con"))
        && node.value(QLatin1String("nodes")).toArray().isEmpty()
        && node.value(QLatin1String("floating_nodes")).toArray().isEmpty()
        && node.value(QLatin1String("pid")).toInteger() > 0;
}

} // namespace

QByteArray encode(quint32 type, QByteArrayView payload)
{
    QByteArray message;
    message.reserve(kHeaderSize + payload.size());
    message.append(kMagic.data(), kMagic.size());
    const quint32 words[2] = {quint32(payload.size()), type};
    message.append(reinterpret_cast<const char *>(words), sizeof words);
    message.append(payload.data(), payload.size());
    return message;
}

Take takeMessage(QByteArray &buffer, Message *message)
{
    // Checks as much of the magic as has arrived: "i3-" is incomplete, but "i3x" is malformed at
    // once, without waiting for a full header.
    const qsizetype seen = std::min(buffer.size(), kMagic.size());
    if (QByteArrayView(buffer.constData(), seen) != kMagic.first(seen))
        return Take::malformed;
    if (buffer.size() < kHeaderSize)
        return Take::incomplete;
    const quint32 length = readWord(buffer.constData() + kMagic.size());
    // Refused before the payload is waited for, so an excessive length cannot keep the caller
    // buffering.
    if (length > kMaxPayload)
        return Take::malformed;
    if (buffer.size() < kHeaderSize + qsizetype(length))
        return Take::incomplete;
    // Nothing is changed before this point, so after an incomplete answer the caller can append
    // more bytes and call again.
    message->type = readWord(buffer.constData() + kMagic.size() + sizeof(quint32));
    message->payload = buffer.mid(kHeaderSize, length);
    buffer.remove(0, kHeaderSize + length);
    return Take::message;
}

std::optional<QJsonObject> focusedWindow(const QJsonObject &tree)
{
    // Each container lists its children's ids in focus order, so the walk follows the first
    // one down from the root; the bound keeps a tree that loops from holding us.
    QJsonObject node = tree;
    for (int depth = 0; depth < 256; ++depth) {
        // Focus can rest on something other than a window, such as an empty workspace, and then
        // there is no answer.
        if (node.value(QLatin1String("focused")).toBool())
            return isWindow(node) ? std::optional<QJsonObject>(node) : std::nullopt;
        const QJsonArray focus = node.value(QLatin1String("focus")).toArray();
        if (focus.isEmpty())
            return std::nullopt;
        // The fallbacks differ, -1 here and -2 below, so a focus entry that is no number does not
        // match a child without an id.
        const qint64 next = focus.first().toInteger(-1);
        std::optional<QJsonObject> child;
        for (const char *list : {"nodes", "floating_nodes"}) {
            for (const QJsonValue &value : node.value(QLatin1String(list)).toArray()) {
                if (value.toObject().value(QLatin1String("id")).toInteger(-2) == next)
                    child = value.toObject();
            }
        }
        if (!child)
            return std::nullopt;
        node = *child;
    }
    return std::nullopt;
}

std::optional<QJsonObject> focusedWindowOfEvent(const QJsonObject &event)
{
    // Other changes, such as a new title, also carry a container but do not mean that focus moved.
    if (event.value(QLatin1String("change")).toString() != QLatin1String("focus"))
        return std::nullopt;
    const QJsonObject container = event.value(QLatin1String("container")).toObject();
    return isWindow(container) ? std::optional<QJsonObject>(container) : std::nullopt;
}

} // namespace SwayIpc
