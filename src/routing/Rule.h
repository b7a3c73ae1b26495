#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <functional>
#include <optional>

// One place a link can open: a browser (or an application), one of its profiles, a private
// window. A rule names one, and the ones it asks among.
struct RuleTarget {
    QString browserBundleID;
    QString browserProfile{}; // empty for the browser's default profile
    bool privateWindow = false;

    friend bool operator==(const RuleTarget &, const RuleTarget &) = default;

    QJsonObject toJson() const;
    // `browserBundleID` must be there and be a text that is not empty; the other two are optional.
    static std::optional<RuleTarget> fromJson(const QJsonValue &value, QString *error = nullptr);
};

// One entry of the user's ordered routing list.
struct Rule {
    enum class MatchType { contains, domain, prefix, regex };

    QUuid id;
    QString name;
    QString pattern;
    MatchType matchType = MatchType::contains;
    QString browserBundleID;
    bool isEnabled = true;
    // Absent means any source; present and empty behaves like absent when routing, but is kept
    // distinct so that what was stored reads back exactly.
    std::optional<QString> sourceAppBundleID;
    // The browser profile's key as the browser names it (a Firefox profile's Path, a Chromium
    // profile's folder); empty for the browser's default profile.
    QString browserProfile{};
    bool privateWindow = false;
    // The targets to ask among when the rule decides, in the user's order. Absent: the rule
    // opens its browser without asking; present and empty behaves the same, kept distinct like
    // the source.
    std::optional<QList<RuleTarget>> askAmong{};
    // With askAmong: the one listed target that is already running opens without asking.
    bool preferRunning = false;

    friend bool operator==(const Rule &, const Rule &) = default;

    // The browser, profile and window the rule itself names.
    RuleTarget target() const { return {browserBundleID, browserProfile, privateWindow}; }
    // What the chooser offers for this rule: askAmong with the targets of the rule's own browser
    // moved to the front (the rule's own target first of all when askAmong leaves its browser
    // out); empty when the rule does not ask.
    QList<RuleTarget> askTargets() const;

    // The text of a match type is both its label and its stored value.
    static QString text(MatchType type);
    static std::optional<MatchType> matchTypeFromText(const QString &text);
    static constexpr std::array<MatchType, 4> allMatchTypes{
        MatchType::contains, MatchType::domain, MatchType::prefix, MatchType::regex};

    // One thing wrong with a stored rule object: the key it concerns (empty for the value as a
    // whole) and what is wrong with it.
    struct Problem {
        QString field;
        QString what;
        friend bool operator==(const Problem &, const Problem &) = default;
    };

    QJsonObject toJson() const;
    // Fails, with a message in *error, on a missing key, a wrong JSON type, a bad UUID or an
    // unknown match text. Applies no defaults.
    static std::optional<Rule> fromJson(const QJsonValue &value, QString *error = nullptr);
    // The same reading, going on past the first problem so that each one is named, in key order.
    // Keys it does not know are ignored.
    static std::optional<Rule> fromJson(const QJsonValue &value, QList<Problem> *problems);
};

// How a browser, or one of its profiles, is named to the user: "Firefox · Work".
using TargetNamer = std::function<QString(const QString &bundleID, const QString &profileKey)>;

// The rule list as stored: one UTF-8 JSON array in list order. Encoding fails only when a text
// cannot be represented in UTF-8 (an unpaired surrogate), which would otherwise be silently
// replaced and so corrupt the stored rule.
std::optional<QByteArray> encodeRules(const QList<Rule> &rules);
// All or nothing: any element that is not a valid rule fails the whole list.
std::optional<QList<Rule>> decodeRules(const QByteArray &json, QString *error = nullptr);

// Cuts a pattern text into single patterns at line breaks and commas, trimmed, empties dropped.
// The engine and the rule editor share it so that what the editor checks is what the engine matches.
QStringList splitPatterns(const QString &text);
// The same for regular expressions, where a comma inside {…}, […] or (…), or written \, stays in
// its expression, so that `[A-Z]{2,5}` is one pattern. Rules stored when every comma cut keep
// their meaning: such a piece is kept whole only when it compiles and cutting it at every comma
// gave at least one piece that did not.
QStringList splitRegexPatterns(const QString &text);
// Whether one pattern compiles as the engine compiles regular expressions.
bool regexCompiles(const QString &pattern);
// The patterns of a rule's text, cut as its match type cuts them.
QStringList splitPatterns(const QString &text, Rule::MatchType type);
