/*
 * Turns a rule into what its row in the list shows, phrases that as one sentence for a screen
 * reader, and tests a rule against a search. ruleRowContent gathers texts and flags from the rule
 * and the lists of browsers and applications; ruleRowSentence then works from that struct alone.
 * Search takes its own path: searchWords folds the typed text, and ruleMatchesSearch folds the
 * rule's fields the same way before comparing.
 */
#include "settings/RuleRowContent.h"

#include "ui/RegexValidation.h"
#include "ui/RuleTitle.h"

#include <QCoreApplication>

#include <algorithm>

RuleRowContent ruleRowContent(const Rule &rule, const QList<BrowserInfo> &browsers,
                              const QList<AppInfo> &apps, bool browserInstalled)
{
    RuleRowContent content;
    content.title = ruleTitle(rule);
    const bool hasPattern = !rule.pattern.isEmpty();
    // An id that is present but empty counts as no source application. The separator is set only
    // when a match text will follow the name.
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty()) {
        content.appName = displayName(*rule.sourceAppBundleID, apps);
        content.showsSeparator = hasPattern;
    }
    // An unnamed rule's title is its pattern already: the detail line names only the kind of match.
    if (hasPattern && rule.name.isEmpty()) {
        content.matchText = matchTypeName(rule.matchType);
    } else if (hasPattern) {
        content.matchText = matchTypeName(rule.matchType) + u':';
        content.pattern = rule.pattern;
    }
    content.browserName = ruleTargetText(rule, [&browsers](const QString &bundleID, const QString &profile) {
        return targetName(bundleID, profile, browsers);
    });
    content.privateWindow = marksPrivateWindow(rule);
    content.asks = !rule.askTargets().isEmpty();
    content.matchType = rule.matchType;
    content.rulePattern = rule.pattern;
    content.enabled = rule.isEnabled;
    // With "Firefox" of 7 characters, "Firefox · Work" is cut from position 10, which leaves
    // "Work". This holds only while displayName gives the same browser name that opens
    // browserName. A rule that asks is left out, because its text can list several targets.
    if (!content.asks && !rule.browserProfile.isEmpty()) {
        const QString browser = displayName(rule.browserBundleID, browsers);
        // targetName puts the profile after the browser and " · ".
        content.profileName = content.browserName.mid(browser.size() + 3);
    }
    content.browserMissing = !rule.browserBundleID.isEmpty() && !browserInstalled;
    content.patternError = ruleRegexError(rule);
    return content;
}

namespace {

// Lower case without accents, so that "zurich" finds "Zürich".
QString folded(const QString &text)
{
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    out.reserve(decomposed.size());
    // The KD form splits "ü" into "u" and a combining mark, which is dropped here; it also turns
    // compatibility characters such as the "ﬁ" ligature into plain letters.
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toCaseFolded());
    }
    return out;
}

} // namespace

QStringList searchWords(const QString &search)
{
    // A search of spaces alone gives an empty list, which ruleMatchesSearch takes as a match for
    // every rule.
    return folded(search).split(u' ', Qt::SkipEmptyParts);
}

// Expects words from searchWords: only the rule's side is folded here, so a raw "Zürich" would
// find nothing.
bool ruleMatchesSearch(const Rule &rule, const QStringList &words, const QList<BrowserInfo> &browsers,
                       const QList<AppInfo> &apps)
{
    if (words.isEmpty())
        return true;
    QStringList fields{rule.name, rule.pattern, rule.browserBundleID, rule.browserProfile,
                       targetName(rule.browserBundleID, rule.browserProfile, browsers)};
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty())
        fields << *rule.sourceAppBundleID << displayName(*rule.sourceAppBundleID, apps);
    // The line breaks keep a word from matching across two fields: "ab" followed by "cd" is not
    // found by "bc".
    const QString haystack = folded(fields.join(QChar(u'\n')));
    // The words may sit in different fields and in any order: "firefox work" finds a rule named
    // "Work" that opens in Firefox.
    return std::all_of(words.begin(), words.end(), [&](const QString &word) { return haystack.contains(word); });
}

QString ruleRowSentence(const RuleRowContent &content)
{
    QStringList parts;
    if (!content.rulePattern.isEmpty()) {
        const QString &pattern = content.rulePattern;
        switch (content.matchType) {
        case Rule::MatchType::contains:
            parts.append(QCoreApplication::translate("RuleRow", "contains %1").arg(pattern));
            break;
        case Rule::MatchType::domain:
            parts.append(QCoreApplication::translate("RuleRow", "host is %1").arg(pattern));
            break;
        case Rule::MatchType::prefix:
            parts.append(QCoreApplication::translate("RuleRow", "starts with %1").arg(pattern));
            break;
        case Rule::MatchType::regex:
            parts.append(QCoreApplication::translate("RuleRow", "matches the regular expression %1").arg(pattern));
            break;
        }
    } else {
        parts.append(QCoreApplication::translate("RuleRow", "every link"));
    }
    if (content.patternError)
        parts.append(QCoreApplication::translate("RuleRow", "the pattern never matches: %1").arg(*content.patternError));
    // The profile becomes a part of its own, so it is cut off again: "Firefox · Work" has 14
    // characters, and taking away 4 and 3 leaves "Firefox". The 3 must stay equal to the separator
    // length used in ruleRowContent.
    const QString browser = content.profileName
                                ? content.browserName.left(content.browserName.size() - content.profileName->size() - 3)
                                : content.browserName;
    if (content.asks)
        parts.append(content.browserName); // "asks among Firefox · Work, Chromium"
    else if (!browser.isEmpty())
        parts.append(QCoreApplication::translate("RuleRow", "opens in %1").arg(browser));
    if (content.profileName)
        parts.append(QCoreApplication::translate("RuleRow", "%1 profile").arg(*content.profileName));
    if (content.privateWindow)
        parts.append(QCoreApplication::translate("RuleRow", "in a private window"));
    if (content.browserMissing)
        parts.append(QCoreApplication::translate("RuleRow", "%1 is not installed").arg(browser));
    if (content.appName)
        parts.append(QCoreApplication::translate("RuleRow", "from %1").arg(*content.appName));
    if (!content.enabled)
        parts.append(QCoreApplication::translate("RuleRow", "switched off"));
    //: A rule's title, then what it does: "Work sites: contains wiki.example.com, opens in Firefox".
    return QCoreApplication::translate("RuleRow", "%1: %2")
        .arg(content.title, parts.join(QCoreApplication::translate("RuleRow", ", ")));
}
