#pragma once

#include <optional>
#include <string>
#include <string_view>

// Looks texts up in a compiled Qt translation (.qm) without the toolkit, the way QTranslator
// finds them, so that the small link sender speaks the program's translations, a user's own
// .qm file included.
namespace QmCatalog {

// Whether `bytes` begin as a compiled translation does.
bool isCatalog(std::string_view bytes);

// The translation of `source` (no disambiguation, no plural) in `context`, as UTF-8; nothing
// when `catalog` holds none or is no translation file. A damaged file answers nothing rather
// than reading past its end.
std::optional<std::string> translate(std::string_view catalog, std::string_view context, std::string_view source);

} // namespace QmCatalog
