#pragma once

#include <string>
#include <string_view>

// The pseudo-language's form of a text, without the toolkit, so that the small link sender and
// the program speak it alike.
namespace PseudoText {

// `source`'s letters accented, about 40 % longer and in brackets. Place markers (%1, %L2, %n,
// %%), markup, entities and the mnemonic's & stay as they are. `isLetterOrNumber` says which
// characters count towards the length.
std::u32string of(std::u32string_view source, bool (*isLetterOrNumber)(char32_t));

// Letters and digits of ASCII, for texts written in it.
bool isAsciiLetterOrNumber(char32_t c);

} // namespace PseudoText
