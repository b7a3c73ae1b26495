#pragma once

#include <QString>

// Unicode case handling for matching, shared by the engine's match kinds.
namespace TextCase {
// Full Unicode case folding: two texts that differ only in letter case fold to the same text.
QString folded(const QString &text);
// The standard Unicode lower-case mapping, independent of the user's locale.
QString lowered(const QString &text);
} // namespace TextCase
