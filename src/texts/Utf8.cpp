/*
 * Converts between UTF-8, UTF-16 and code points, one character at a time into a growing string.
 * decode is strict and gives up on the whole input at the first bad sequence, while fromUtf16
 * replaces what it can't pair and carries on. encode checks nothing, so it must be given valid
 * code points, such as those the other two produce.
 */
#include "texts/Utf8.h"

#include <cstdint>

namespace Utf8 {

std::optional<std::u32string> decode(std::string_view bytes)
{
    std::u32string text;
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t lead = uint8_t(bytes[i]);
        size_t length = 0;
        char32_t c = 0;
        // The lead byte sets the length and the top bits. 0xc0 and 0xc1 could only start overlong
        // forms, and 0xf5 upwards would pass U+10FFFF, so they are refused here.
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            c = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            c = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return std::nullopt;
        }
        if (bytes.size() - i < length)
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const uint8_t next = uint8_t(bytes[i + k]);
            if ((next & 0xc0) != 0x80)
                return std::nullopt;
            c = (c << 6) | (next & 0x3f);
        }
        // Smallest value for each length, indexed by it: E0 80 80 gives 0, below 0x800, and is
        // refused as overlong.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return std::nullopt;
        text.push_back(c);
        i += length;
    }
    return text;
}

std::string encode(std::u32string_view text)
{
    std::string bytes;
    for (const char32_t c : text) {
        if (c < 0x80) {
            bytes.push_back(char(c));
        } else if (c < 0x800) {
            bytes.push_back(char(0xc0 | (c >> 6)));
            bytes.push_back(char(0x80 | (c & 0x3f)));
        } else if (c < 0x10000) {
            bytes.push_back(char(0xe0 | (c >> 12)));
            bytes.push_back(char(0x80 | ((c >> 6) & 0x3f)));
            bytes.push_back(char(0x80 | (c & 0x3f)));
        } else {
            bytes.push_back(char(0xf0 | (c >> 18)));
            bytes.push_back(char(0x80 | ((c >> 12) & 0x3f)));
            bytes.push_back(char(0x80 | ((c >> 6) & 0x3f)));
            bytes.push_back(char(0x80 | (c & 0x3f)));
        }
    }
    return bytes;
}

std::u32string fromUtf16(std::u16string_view units)
{
    std::u32string text;
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xd800 && unit <= 0xdbff && i + 1 < units.size() && units[i + 1] >= 0xdc00 && units[i + 1] <= 0xdfff) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600.
            text.push_back(0x10000 + ((char32_t(unit) - 0xd800) << 10) + (char32_t(units[i + 1]) - 0xdc00));
            ++i;
        } else if (unit >= 0xd800 && unit <= 0xdfff) {
            text.push_back(0xfffd);
        } else {
            text.push_back(unit);
        }
    }
    return text;
}

} // namespace Utf8
