#pragma once

#include <QString>

#include <string_view>

#include <unicode/unistr.h>

// Qt and ICU both keep text as UTF-16, so text crosses between them without a conversion.
namespace IcuText {

// A copy of `text`, for ICU calls that change their text.
inline icu::UnicodeString copy(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

// A read-only alias of `text`'s own buffer: no copy, valid while `text` stays as it is.
inline icu::UnicodeString alias(const QString &text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

inline QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

inline std::u16string_view view(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

} // namespace IcuText
