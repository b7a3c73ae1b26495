#include "routing/TextCase.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace {

icu::UnicodeString toIcu(const QString &text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

} // namespace

QString TextCase::folded(const QString &text)
{
    return fromIcu(toIcu(text).foldCase(U_FOLD_CASE_DEFAULT));
}

QString TextCase::lowered(const QString &text)
{
    return fromIcu(toIcu(text).toLower(icu::Locale::getRoot()));
}
