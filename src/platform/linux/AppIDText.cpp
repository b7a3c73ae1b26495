/*
 * Turns raw bytes into an application id, cheap byte checks first and UTF-8 decoding last, with no
 * result at the first check that fails.
 */
#include "platform/linux/AppIDText.h"

#include <QStringDecoder>

namespace {
// Desktop-entry ids are file names: one path component.
constexpr qsizetype kMaxIDBytes = 255;
} // namespace

std::optional<QString> appIDFromBytes(QByteArrayView bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxIDBytes)
        return std::nullopt;
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up would otherwise compare below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/')
            return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString id = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return id;
}
