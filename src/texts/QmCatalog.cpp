#include "texts/QmCatalog.h"

#include "texts/Utf8.h"

#include <cstdint>
#include <cstring>

namespace QmCatalog {

namespace {

constexpr unsigned char kMagic[16] = {0x3c, 0xb8, 0x64, 0x18, 0xca, 0xef, 0x9c, 0x95,
                                      0xcd, 0x21, 0x1c, 0xbf, 0x60, 0xa1, 0xbd, 0xdd};
// Block tags of the file, and the tags of one message's fields.
enum : uint8_t { kHashes = 0x42, kMessages = 0x69 };
enum : uint8_t { kEnd = 1, kTranslation = 3, kObsolete1 = 5, kSourceText = 6, kContext = 7, kComment = 8 };

// Bytes of the file from `at` on, each read checked against its end.
class Reader {
public:
    Reader(std::string_view bytes, size_t at) : m_bytes(bytes), m_at(at) {}
    bool has(size_t count) const { return m_at <= m_bytes.size() && m_bytes.size() - m_at >= count; }
    std::optional<uint32_t> u8()
    {
        if (!has(1))
            return std::nullopt;
        return uint8_t(m_bytes[m_at++]);
    }
    std::optional<uint32_t> u32()
    {
        if (!has(4))
            return std::nullopt;
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i)
            value = (value << 8) | uint8_t(m_bytes[m_at++]);
        return value;
    }
    std::optional<std::string_view> take(uint32_t count)
    {
        if (!has(count))
            return std::nullopt;
        const std::string_view part = m_bytes.substr(m_at, count);
        m_at += count;
        return part;
    }

private:
    std::string_view m_bytes;
    size_t m_at;
};

// QTranslator's hash of a source text and its comment.
uint32_t elfHash(std::string_view text)
{
    uint32_t h = 0;
    for (const unsigned char c : text) {
        h = (h << 4) + c;
        if (const uint32_t g = h & 0xf0000000u; g != 0) {
            h ^= g >> 24;
            h &= ~g;
        }
    }
    return h ? h : 1;
}

// A name field as lrelease wrote it, with or without its closing zero.
bool sameName(std::string_view field, std::string_view wanted)
{
    if (!field.empty() && field.back() == '\0')
        field.remove_suffix(1);
    return field == wanted;
}

// The message at `reader`, when what it names (context, source text) is what was asked for.
// A file may leave either out, as lrelease does for texts it can tell apart by their hash.
std::optional<std::string> message(Reader reader, std::string_view context, std::string_view source)
{
    std::optional<std::string_view> translation;
    for (;;) {
        const std::optional<uint32_t> tag = reader.u8();
        if (!tag || *tag == kEnd)
            break;
        if (*tag == kObsolete1) {
            if (!reader.take(4))
                return std::nullopt;
            continue;
        }
        const std::optional<uint32_t> length = reader.u32();
        if (!length)
            return std::nullopt;
        const std::optional<std::string_view> field = reader.take(*length);
        switch (*tag) {
        case kTranslation:
            // An odd length is no UTF-16; the first of a plural's forms is the singular.
            if (!field || (*length & 1))
                return std::nullopt;
            if (!translation)
                translation = field;
            break;
        case kSourceText:
            if (!field || !sameName(*field, source))
                return std::nullopt;
            break;
        case kContext:
            if (!field || !sameName(*field, context))
                return std::nullopt;
            break;
        case kComment:
            if (!field || (!field->empty() && field->front() != '\0'))
                return std::nullopt;
            break;
        default:
            return std::nullopt;
        }
    }
    if (!translation)
        return std::nullopt;
    std::u16string units;
    for (size_t i = 0; i + 1 < translation->size(); i += 2)
        units.push_back(char16_t((uint8_t((*translation)[i]) << 8) | uint8_t((*translation)[i + 1])));
    return Utf8::encode(Utf8::fromUtf16(units));
}

} // namespace

bool isCatalog(std::string_view bytes)
{
    return bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

std::optional<std::string> translate(std::string_view catalog, std::string_view context, std::string_view source)
{
    if (!isCatalog(catalog))
        return std::nullopt;
    std::string_view hashes;
    std::string_view messages;
    Reader blocks(catalog, sizeof kMagic);
    while (blocks.has(5)) {
        const uint32_t tag = *blocks.u8();
        const uint32_t length = *blocks.u32();
        const std::optional<std::string_view> block = blocks.take(length);
        if (!block)
            return std::nullopt;
        if (tag == kHashes)
            hashes = *block;
        else if (tag == kMessages)
            messages = *block;
    }
    // Pairs of (hash, offset into the messages), sorted by hash; a few texts may share one.
    const uint32_t hash = elfHash(source);
    Reader entries(hashes, 0);
    while (entries.has(8)) {
        const uint32_t entryHash = *entries.u32();
        const uint32_t offset = *entries.u32();
        if (entryHash != hash || offset >= messages.size())
            continue;
        if (std::optional<std::string> found = message(Reader(messages, offset), context, source))
            return found;
    }
    return std::nullopt;
}

} // namespace QmCatalog
