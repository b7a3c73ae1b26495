#include "texts/PseudoText.h"

namespace PseudoText {

namespace {

// Accented stand-ins for the ASCII letters, so that a pseudo text still reads.
char32_t accented(char32_t c)
{
    static constexpr std::u32string_view lower = U"áƀçđéƒĝĥîĵķļḿñöƥʠŕšţüṽŵẋýž";
    static constexpr std::u32string_view upper = U"ÅƁÇĐÉƑĜĤÎĴĶĻḾÑÖƤǪŔŠŢÜṼŴẊÝŽ";
    if (c >= U'a' && c <= U'z')
        return lower[c - U'a'];
    if (c >= U'A' && c <= U'Z')
        return upper[c - U'A'];
    return c;
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// The length of the place marker, markup or entity that starts at `i`, which the
// pseudo-language keeps as it is; a lone & (the mnemonic's) is kept too. 0 for anything else.
size_t keptLength(std::u32string_view s, size_t i, bool (*isLetterOrNumber)(char32_t))
{
    const char32_t c = s[i];
    const auto at = [&](size_t k) { return k < s.size() ? s[k] : U'\0'; };
    if (c == U'%') {
        if (at(i + 1) == U'%' || at(i + 1) == U'n')
            return 2;
        size_t end = at(i + 1) == U'L' ? i + 2 : i + 1;
        const size_t digits = end;
        while (isDigit(at(end)))
            ++end;
        return end > digits ? end - i : 1;
    }
    if (c == U'<') {
        const size_t close = s.find(U'>', i);
        return close != std::u32string_view::npos ? close - i + 1 : 1;
    }
    if (c == U'&') {
        size_t end = i + 1;
        while (end - i <= 8 && (isLetterOrNumber(at(end)) || at(end) == U'#'))
            ++end;
        return end > i + 1 && at(end) == U';' ? end - i + 1 : 1;
    }
    return 0;
}

} // namespace

bool isAsciiLetterOrNumber(char32_t c)
{
    return isDigit(c) || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

std::u32string of(std::u32string_view source, bool (*isLetterOrNumber)(char32_t))
{
    std::u32string text;
    size_t letters = 0;
    for (size_t i = 0; i < source.size();) {
        if (const size_t kept = keptLength(source, i, isLetterOrNumber)) {
            text.append(source.substr(i, kept));
            i += kept;
            continue;
        }
        const char32_t c = source[i++];
        if (isLetterOrNumber(c))
            ++letters;
        text.push_back(accented(c));
    }
    // About 40 % more, in words that can wrap.
    const size_t extra = (letters * 2 + 4) / 5;
    std::u32string padding;
    for (size_t i = 0; i < extra; ++i)
        padding.push_back(i % 6 == 5 ? U' ' : U'~');
    // Only the last may be a blank (every sixth is one, and none leads).
    while (!padding.empty() && padding.back() == U' ')
        padding.pop_back();
    return U"[" + text + (padding.empty() ? std::u32string() : U" " + padding) + U"]";
}

} // namespace PseudoText
