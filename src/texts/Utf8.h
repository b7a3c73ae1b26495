#pragma once

#include <optional>
#include <string>
#include <string_view>

// UTF-8 both ways, for code that has no toolkit to do it.
namespace Utf8 {

// Nothing when `bytes` is no valid UTF-8 (an overlong form, a surrogate, a cut sequence).
std::optional<std::u32string> decode(std::string_view bytes);
std::string encode(std::u32string_view text);
// Surrogate pairs joined; a lone surrogate becomes U+FFFD, as Qt makes of it.
std::u32string fromUtf16(std::u16string_view units);

} // namespace Utf8
