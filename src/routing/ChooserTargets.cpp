/*
 * Turns the user's stored arrangement of browsers and profiles into chooser buttons, and a new
 * order back into an arrangement to store. The encoder and decoder move the list to and from JSON,
 * and the decoder refuses a browser and profile, or a key, that is listed twice. The two functions
 * that build buttons first give out the users' own keys and then call giveDigits once, after all
 * own keys are known. Entries and targets are matched through targetKey, by browser and profile
 * together. No state is kept between calls.
 */
#include "routing/ChooserTargets.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace {

const QString kBrowser = QStringLiteral("browserBundleID");
const QString kProfile = QStringLiteral("browserProfile");
const QString kHidden = QStringLiteral("hidden");
const QString kKey = QStringLiteral("key");

// A browser and profile as one text, for lookups; a bundle id holds no line break.
QString targetKey(const QString &browser, const QString &profile)
{
    return browser + u'\n' + profile;
}
QString targetKey(const ChooserEntry &entry)
{
    return targetKey(entry.browserBundleID, entry.browserProfile);
}
// The target's private window is left out of the text, so a rule's normal and private targets in
// one profile look up the same entry.
QString targetKey(const RuleTarget &target)
{
    return targetKey(target.browserBundleID, target.browserProfile);
}

// Gives every button without a key the first digit of 1 to 9 that is not in `claimed`, in order.
void giveDigits(QList<ChooserButton> &buttons, QSet<QString> claimed)
{
    // The digit moves forward across all buttons, so none is given twice. With 1 and 3 claimed,
    // three buttons without keys get 2, 4 and 5.
    int digit = 1;
    for (ChooserButton &button : buttons) {
        if (!button.key.isEmpty())
            continue;
        while (digit <= 9 && claimed.contains(QString::number(digit)))
            ++digit;
        // The buttons left over keep an empty key, which means they have none.
        if (digit > 9)
            return;
        button.key = QString::number(digit++);
    }
}

} // namespace

bool isChooserKey(const QString &key)
{
    // The size counts UTF-16 units, so a character that needs a surrogate pair is refused here as
    // well.
    if (key.size() != 1)
        return false;
    const char16_t c = key.front().toLower().unicode();
    return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

std::optional<QByteArray> encodeChooserEntries(const QList<ChooserEntry> &entries)
{
    QJsonArray array;
    for (const ChooserEntry &entry : entries) {
        // A lone surrogate has no UTF-8 form, and the entry would come back naming something else.
        // The whole list is refused rather than one entry lost.
        if (!entry.browserBundleID.isValidUtf16() || !entry.browserProfile.isValidUtf16())
            return std::nullopt;
        QJsonObject object{{kBrowser, entry.browserBundleID}};
        // Default values are left out; decodeChooserEntries reads a missing member as empty or
        // false, so the entry comes back equal.
        if (!entry.browserProfile.isEmpty())
            object.insert(kProfile, entry.browserProfile);
        if (entry.hidden)
            object.insert(kHidden, true);
        if (!entry.key.isEmpty())
            object.insert(kKey, entry.key);
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<ChooserEntry>> decodeChooserEntries(const QByteArray &json, QString *error)
{
    const auto failed = [error](const QString &message) -> std::optional<QList<ChooserEntry>> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return failed(QStringLiteral("not JSON: %1 at offset %2").arg(parseError.errorString()).arg(parseError.offset));
    if (!document.isArray())
        return failed(QStringLiteral("not a JSON array"));
    QList<ChooserEntry> entries;
    // Sets, not searches of the list: a file written to hurt may hold very many entries.
    QSet<QString> keys, targets;
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
        const QString where = QStringLiteral("entry %1: ").arg(i + 1);
        if (!array.at(i).isObject())
            return failed(where + QStringLiteral("not a JSON object"));
        const QJsonObject object = array.at(i).toObject();
        // A missing member reads as undefined, which the tests below allow for all but the
        // browser. An explicit null is not undefined and is refused.
        const QJsonValue browser = object.value(kBrowser), profile = object.value(kProfile),
                         hidden = object.value(kHidden), key = object.value(kKey);
        // A line break in the id would make targetKey ambiguous: "a\nb" with profile "c" and "a"
        // with profile "b\nc" would give one text. The profile may hold one, as the first break
        // ends the id.
        if (!browser.isString() || browser.toString().isEmpty() || browser.toString().contains(u'\n'))
            return failed(where + QStringLiteral("\"browserBundleID\" is not a bundle id"));
        if (!profile.isUndefined() && !profile.isString())
            return failed(where + QStringLiteral("\"browserProfile\" is not a text"));
        if (!hidden.isUndefined() && !hidden.isBool())
            return failed(where + QStringLiteral("\"hidden\" is not true or false"));
        if (!key.isUndefined() && !(key.isString() && isChooserKey(key.toString())))
            return failed(where + QStringLiteral("\"key\" is not one letter (a to z) or digit"));
        // The key is lower-cased before the duplicate test, so "F" and "f" in two entries clash.
        ChooserEntry entry{browser.toString(), profile.toString(), hidden.toBool(), key.toString().toLower()};
        if (targets.contains(targetKey(entry)))
            return failed(where + QStringLiteral("%1 is listed twice").arg(entry.browserBundleID));
        targets.insert(targetKey(entry));
        if (!entry.key.isEmpty() && keys.contains(entry.key))
            return failed(where + QStringLiteral("the key \"%1\" is taken by an entry before it").arg(entry.key));
        if (!entry.key.isEmpty())
            keys.insert(entry.key);
        entries.append(std::move(entry));
    }
    return entries;
}

QList<ChooserButton> arrangeChooser(const QList<RuleTarget> &found, const std::optional<QList<ChooserEntry>> &arrangement)
{
    QHash<QString, qsizetype> foundAt;
    for (qsizetype i = 0; i < found.size(); ++i)
        foundAt.insert(targetKey(found.at(i)), i);
    QList<ChooserButton> buttons;
    QSet<QString> claimed;
    QList<bool> placed(found.size(), false);
    for (const ChooserEntry &entry : arrangement.value_or(QList<ChooserEntry>())) {
        const qsizetype at = foundAt.value(targetKey(entry), -1);
        // An entry may name a browser that is gone, or repeat one already placed when the list did
        // not come through the decoder.
        if (at < 0 || placed.at(at))
            continue;
        // Marked before the hidden test; otherwise the last loop would take a hidden browser for a
        // new one and show it again.
        placed[at] = true;
        if (!entry.hidden) {
            buttons.append({found.at(at), entry.key});
            // Entries that are shown claim their keys; the digit of a hidden or vanished one is
            // free. For A, B and C found, with C on "1" first and A hidden, the buttons are C on 1
            // and B on 2.
            claimed.insert(entry.key);
        }
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        if (!placed.at(i))
            buttons.append({found.at(i), {}});
    }
    giveDigits(buttons, claimed);
    return buttons;
}

QList<ChooserButton> keyAskTargets(const QList<RuleTarget> &targets, const std::optional<QList<ChooserEntry>> &arrangement)
{
    QHash<QString, QString> ownKeys;
    for (const ChooserEntry &entry : arrangement.value_or(QList<ChooserEntry>())) {
        if (!entry.key.isEmpty())
            ownKeys.insert(targetKey(entry), entry.key);
    }
    QList<ChooserButton> buttons;
    QSet<QString> claimed;
    for (const RuleTarget &target : targets) {
        // Taking the key out of the map leaves none for a second target of the same browser and
        // profile, which then gets a free digit.
        QString key = ownKeys.take(targetKey(target));
        if (!key.isEmpty())
            claimed.insert(key);
        buttons.append({target, std::move(key)});
    }
    // Digits wait until every target is seen, since a later one may own a digit: if the second of
    // two owns "1", the first gets 2.
    giveDigits(buttons, claimed);
    return buttons;
}

QList<ChooserEntry> rearrange(const std::optional<QList<ChooserEntry>> &stored, const QList<ChooserEntry> &shown)
{
    QSet<QString> shownTargets, shownKeys;
    for (const ChooserEntry &row : shown) {
        shownTargets.insert(targetKey(row));
        if (!row.key.isEmpty())
            shownKeys.insert(row.key);
    }
    QList<ChooserEntry> entries;
    qsizetype next = 0;
    for (const ChooserEntry &entry : stored.value_or(QList<ChooserEntry>())) {
        if (shownTargets.contains(targetKey(entry))) {
            // The place takes the next shown row, not the row of the same browser. Stored A, Gone,
            // B with B, A, C shown becomes B, Gone, A, C. The test matters when stored lists a
            // target twice and the rows run out.
            if (next < shown.size())
                entries.append(shown.at(next++));
            continue;
        }
        ChooserEntry kept = entry;
        // Keeping the key on both entries would make decodeChooserEntries refuse the stored list.
        if (shownKeys.contains(kept.key))
            kept.key.clear();
        entries.append(std::move(kept));
    }
    entries.append(shown.mid(next));
    return entries;
}
