/*
 * Folds or lower-cases a copy of the text through ICU; the result's length may differ, as "ß"
 * folds to "ss".
 */
#include "routing/TextCase.h"

#include "routing/IcuText.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>

QString TextCase::folded(const QString &text)
{
    return IcuText::toQString(IcuText::copy(text).foldCase(U_FOLD_CASE_DEFAULT));
}

QString TextCase::lowered(const QString &text)
{
    return IcuText::toQString(IcuText::copy(text).toLower(icu::Locale::getRoot()));
}
