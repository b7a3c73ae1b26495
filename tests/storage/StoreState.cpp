/*
 * Moves the settings of a RulesStore into a plain value and back, turns that value into JSON and
 * back, and builds numbered sample states that can be recognised again. toJson and fromJson share
 * the key constants below, so what one writes the other can read. generation depends on nothing
 * but its number, and generationOf relies on that: it takes the number from the fallback ID,
 * rebuilds the state and compares the two whole. A state mixed from two generations is therefore
 * not recognised.
 */
#include "StoreState.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
const QString kRules = QStringLiteral("rules");
const QString kFallback = QStringLiteral("fallbackBrowserID");
const QString kFallbackProfile = QStringLiteral("fallbackProfile");
const QString kFallbackPrivate = QStringLiteral("fallbackPrivate");
const QString kDebug = QStringLiteral("debugModeEnabled");
const QString kTips = QStringLiteral("showTipsEnabled");
const QString kUnwrap = QStringLiteral("unwrapLinksEnabled");
const QString kTracking = QStringLiteral("removeTrackingEnabled");
const QString kAsk = QStringLiteral("fallbackAsk");
const QString kGenerationPrefix = QStringLiteral("generation-");
// Large enough that a save takes long enough to be interrupted in the middle.
constexpr int kGenerationRules = 200;
} // namespace

StoreState StoreState::of(const RulesStore &store)
{
    // The values are matched to the members by position, in the order the struct declares them,
    // with the profile and the private flag last. Several neighbours are bools, so two swapped
    // here would still compile.
    return {store.rules(),           store.fallbackBrowserID(),  store.debugModeEnabled(),
            store.showTipsEnabled(), store.unwrapLinksEnabled(), store.removeTrackingEnabled(),
            store.fallbackAsk(),     store.fallbackProfile(),    store.fallbackPrivate()};
}

void StoreState::applyTo(RulesStore &store) const
{
    store.setRules(rules);
    store.setFallbackBrowserID(fallbackBrowserID);
    store.setFallbackProfile(fallbackProfile);
    store.setFallbackPrivate(fallbackPrivate);
    store.setDebugModeEnabled(debugModeEnabled);
    store.setShowTipsEnabled(showTipsEnabled);
    store.setUnwrapLinksEnabled(unwrapLinksEnabled);
    store.setRemoveTrackingEnabled(removeTrackingEnabled);
    store.setFallbackAsk(fallbackAsk);
}

QByteArray StoreState::toJson() const
{
    // encodeRules yields JSON text; parsing it lets the rules nest as an array instead of a quoted
    // string. Without a value the array is empty.
    const QJsonArray ruleArray =
        QJsonDocument::fromJson(encodeRules(rules).value_or(QByteArrayLiteral("[]"))).array();
    const QJsonObject object{{kRules, ruleArray},
                             {kFallback, fallbackBrowserID},
                             {kFallbackProfile, fallbackProfile},
                             {kFallbackPrivate, fallbackPrivate},
                             {kDebug, debugModeEnabled},
                             {kTips, showTipsEnabled},
                             {kUnwrap, unwrapLinksEnabled},
                             {kTracking, removeTrackingEnabled},
                             {kAsk, fallbackAsk}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<StoreState> StoreState::fromJson(const QByteArray &json)
{
    // Text that is not a JSON object gives an empty object here, which the type checks below
    // refuse.
    const QJsonObject object = QJsonDocument::fromJson(json).object();
    std::optional<QList<Rule>> rules =
        decodeRules(QJsonDocument(object.value(kRules).toArray()).toJson());
    // The types are checked first because toString and toBool turn a missing or wrong value into a
    // default without a word.
    if (!rules || !object.value(kFallback).isString() || !object.value(kFallbackProfile).isString()
        || !object.value(kFallbackPrivate).isBool() || !object.value(kDebug).isBool()
        || !object.value(kTips).isBool() || !object.value(kUnwrap).isBool() || !object.value(kTracking).isBool()
        || !object.value(kAsk).isBool())
        return std::nullopt;
    return StoreState{std::move(*rules),
                      object.value(kFallback).toString(),
                      object.value(kDebug).toBool(),
                      object.value(kTips).toBool(),
                      object.value(kUnwrap).toBool(),
                      object.value(kTracking).toBool(),
                      object.value(kAsk).toBool(),
                      object.value(kFallbackProfile).toString(),
                      object.value(kFallbackPrivate).toBool()};
}

StoreState StoreState::generation(int n)
{
    if (n == 0)
        return {};
    StoreState state;
    // A fixed namespace makes the version 5 UUIDs depend on the key alone, so the same number
    // gives the same rule IDs in another process too.
    const QUuid space = QUuid::fromString(u"9b1f6a52-2f4e-4c57-a1d3-3c0d5e2b7a11");
    for (int i = 0; i < kGenerationRules; ++i) {
        const QString key = QStringLiteral("%1/%2").arg(n).arg(i);
        // The remainders vary the rules. Rule 5 of generation 3 has the key "3/5", gets
        // "com.x.App" since 5 % 3 is 2, and "Profile 3" since 5 % 4 is 1; both of its flags are
        // false.
        state.rules.append(Rule{QUuid::createUuidV5(space, key), QStringLiteral("rule ") + key,
                                QStringLiteral("example.org/%1, example.net/%1, ").arg(key).repeated(8),
                                Rule::allMatchTypes[size_t(i) % Rule::allMatchTypes.size()],
                                QStringLiteral("org.example.Browser%1").arg(i), i % 2 == 0,
                                i % 3 == 0 ? std::nullopt : std::optional(QStringLiteral("com.x.App")),
                                i % 4 == 1 ? QStringLiteral("Profile %1").arg(n) : QString(), i % 5 == 2});
    }
    // generationOf reads the number back from this ID.
    state.fallbackBrowserID = kGenerationPrefix + QString::number(n);
    // Generation 1 has a profile, debug mode and tracking removal on, and tips, unwrapping and
    // asking off; generation 2 is the reverse. fallbackPrivate is true at 3, 6, 9 and so on.
    state.fallbackProfile = n % 2 == 0 ? QString() : QStringLiteral("abc%1.work").arg(n);
    state.fallbackPrivate = n % 3 == 0;
    state.debugModeEnabled = n % 2 == 1;
    state.showTipsEnabled = n % 2 == 0;
    state.unwrapLinksEnabled = n % 2 == 0;
    state.removeTrackingEnabled = n % 2 == 1;
    state.fallbackAsk = n % 2 == 0;
    return state;
}

std::optional<int> StoreState::generationOf(const StoreState &state)
{
    // Comes first because the default state has no prefixed ID to read a number from.
    if (state == StoreState{})
        return 0;
    if (!state.fallbackBrowserID.startsWith(kGenerationPrefix))
        return std::nullopt;
    bool ok = false;
    const int n = state.fallbackBrowserID.mid(kGenerationPrefix.size()).toInt(&ok);
    // The comparison also refuses "generation-03": it parses as 3, but the rebuilt ID is
    // "generation-3".
    if (!ok || n <= 0 || generation(n) != state)
        return std::nullopt;
    return n;
}
