#pragma once

#include "detectors/AppRecord.h"
#include "routing/Rule.h"

#include <QList>
#include <QString>

#include <optional>

// What one row of the rules list shows, item by item; an absent item is not shown.
struct RuleRowContent {
    QString title;
    std::optional<QString> appName;   // the source application's name
    bool showsSeparator = false;      // "·" between the application and the match
    std::optional<QString> matchText; // the kind of match, and ":" when the pattern follows
    std::optional<QString> pattern;   // absent where the title shows it
    QString browserName;   // with the profile's name, when the rule names one
    std::optional<QString> profileName;
    Rule::MatchType matchType = Rule::MatchType::contains;
    QString rulePattern; // the rule's own, also where the title shows it
    bool enabled = true;
    bool privateWindow = false;
    bool asks = false;                   // browserName says "asks among …"
    bool browserMissing = false;         // the browser is not installed
    std::optional<QString> patternError; // the regular expression does not compile

    friend bool operator==(const RuleRowContent &, const RuleRowContent &) = default;
};

// `browserInstalled` tells whether the rule's browser is installed.
RuleRowContent ruleRowContent(const Rule &rule, const QList<BrowserInfo> &browsers,
                              const QList<AppInfo> &apps, bool browserInstalled = true);

// Whether the rule shows every word of `search` (case and accents aside) in its name, pattern,
// browser, profile or source application, by name or by id. An empty search matches every rule.
bool ruleMatchesSearch(const Rule &rule, const QStringList &words, const QList<BrowserInfo> &browsers,
                       const QList<AppInfo> &apps);
// The words of what the user typed into the search field.
QStringList searchWords(const QString &search);
// What the row says to a screen reader, as one sentence: "Work sites: contains wiki.example.com,
// opens in Firefox, Work profile, from Thunderbird, switched off".
QString ruleRowSentence(const RuleRowContent &content);
