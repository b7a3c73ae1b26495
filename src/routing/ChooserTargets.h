#pragma once

#include "routing/Rule.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The user's arrangement of the chooser: one entry per browser or profile, in the order the
// chooser lists them, each shown or hidden and with a key of its own or none.
struct ChooserEntry {
    QString browserBundleID;
    QString browserProfile{}; // empty for the browser's default profile
    bool hidden = false;
    // One letter or digit, lower case; empty for the next free digit of 1 to 9.
    QString key{};

    friend bool operator==(const ChooserEntry &, const ChooserEntry &) = default;
};

// As stored: one compact JSON array, an entry's keys written only when set. Encoding fails only
// on a text that UTF-8 cannot hold.
std::optional<QByteArray> encodeChooserEntries(const QList<ChooserEntry> &entries);
// All or nothing: an entry without a browser, a key that is not one letter or digit, a key or a
// target listed twice, fails the whole list with a message in *error. Letters are lower-cased.
std::optional<QList<ChooserEntry>> decodeChooserEntries(const QByteArray &json, QString *error = nullptr);
// Whether `key` can be an entry's own key: one letter from a to z or digit, in either case.
bool isChooserKey(const QString &key);

// One button of the chooser: what it opens and the key it shows and obeys (empty for none).
struct ChooserButton {
    RuleTarget target;
    QString key;

    friend bool operator==(const ChooserButton &, const ChooserButton &) = default;
};

// The chooser's buttons for `found` (every browser and profile, in the browser list's order)
// arranged as `arrangement` says: its entries first in its order, hidden ones left out, then
// what it does not name yet in the list's order. Entries for what is no longer found are passed
// over. A button without a key of its own takes the first digit of 1 to 9 that no entry claims
// and no button before it took; without an arrangement, the buttons keep the list's order and
// 1 to 9.
QList<ChooserButton> arrangeChooser(const QList<RuleTarget> &found, const std::optional<QList<ChooserEntry>> &arrangement);
// The buttons for the targets a rule asks among, in the rule's order and hidden or not: each
// browser or profile takes its own key on the first of its targets, the others the free digits,
// so that a key means the same browser whichever way the chooser was asked.
QList<ChooserButton> keyAskTargets(const QList<RuleTarget> &targets, const std::optional<QList<ChooserEntry>> &arrangement);

// What to store when the user arranges the rows `shown` (every browser and profile found, in
// their new order): the entries of `stored` for what is not found now stay where they were, in
// case the browser comes back, and the shown rows fill the places of the others in their new
// order, the rest at the end. A key a shown row takes from an entry not shown goes to the row.
QList<ChooserEntry> rearrange(const std::optional<QList<ChooserEntry>> &stored, const QList<ChooserEntry> &shown);
