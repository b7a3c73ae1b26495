/*
 * Reads a launch token out of a call's platform data and packs one for passing on, using the same
 * two keys both ways.
 */
#include "platform/ActivationToken.h"

#include <algorithm>

namespace ActivationToken {

namespace {

const QString kActivationToken = QStringLiteral("activation-token");
const QString kStartupID = QStringLiteral("desktop-startup-id");

bool plausible(const QString &text)
{
    return !text.isEmpty() && text.size() <= kMaxLength
        && std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

QString textUnder(const QVariantMap &platformData, const QString &key)
{
    const QVariant value = platformData.value(key);
    // QVariant would turn a number into text, so a value of another type counts as absent.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QString fromPlatformData(const QVariantMap &platformData)
{
    // The order is the preference: an unusable first entry falls through to the second.
    for (const QString &key : {kActivationToken, kStartupID}) {
        const QString token = textUnder(platformData, key);
        if (plausible(token))
            return token;
    }
    return {};
}

QVariantMap toPlatformData(const QString &token)
{
    if (token.isEmpty())
        return {};
    return {{kActivationToken, token}, {kStartupID, token}};
}

} // namespace ActivationToken
