#include "routing/TextCase.h"

#include "routing/IcuText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <optional>

namespace {

// Plain ASCII folds and lowers alike, A to Z alone changing: no need to hand the text to ICU,
// which for a long list of rules costs more than all the rest of reading them. Nothing for any
// other text.
std::optional<QString> asciiLowered(const QString &text)
{
    bool upper = false;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return std::nullopt;
        upper = upper || (c >= u'A' && c <= u'Z');
    }
    if (!upper)
        return text;
    QString lowered = text;
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](QChar c) { return c >= u'A' && c <= u'Z' ? QChar(c.unicode() + 0x20) : c; });
    return lowered;
}

} // namespace

QString TextCase::folded(const QString &text)
{
    if (std::optional<QString> ascii = asciiLowered(text))
        return *ascii;
    return IcuText::toQString(IcuText::copy(text).foldCase(U_FOLD_CASE_DEFAULT));
}

QString TextCase::lowered(const QString &text)
{
    if (std::optional<QString> ascii = asciiLowered(text))
        return *ascii;
    return IcuText::toQString(IcuText::copy(text).toLower(icu::Locale::getRoot()));
}
