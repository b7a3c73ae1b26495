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
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty()) {
        content.appName = displayName(*rule.sourceAppBundleID, apps);
        content.showsSeparator = hasPattern;
    }
    // An unnamed rule's title is its pattern already: the detail line names only the kind of match.
    if (hasPattern && rule.name.isEmpty()) {
        content.matchText = Rule::text(rule.matchType);
    } else if (hasPattern) {
        content.matchText = Rule::text(rule.matchType) + u':';
        content.pattern = rule.pattern;
    }
    content.browserName = ruleTargetText(rule, [&browsers](const QString &bundleID, const QString &profile) {
        return targetName(bundleID, profile, browsers);
    });
    content.privateWindow = marksPrivateWindow(rule);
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
    for (const QChar c : decomposed) {
        if (c.category() != QChar::Mark_NonSpacing)
            out.append(c.toCaseFolded());
    }
    return out;
}

} // namespace

QStringList searchWords(const QString &search)
{
    return folded(search).split(u' ', Qt::SkipEmptyParts);
}

bool ruleMatchesSearch(const Rule &rule, const QStringList &words, const QList<BrowserInfo> &browsers,
                       const QList<AppInfo> &apps)
{
    if (words.isEmpty())
        return true;
    QStringList fields{rule.name, rule.pattern, rule.browserBundleID, rule.browserProfile,
                       targetName(rule.browserBundleID, rule.browserProfile, browsers)};
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty())
        fields << *rule.sourceAppBundleID << displayName(*rule.sourceAppBundleID, apps);
    const QString haystack = folded(fields.join(QChar(u'\n')));
    return std::all_of(words.begin(), words.end(), [&](const QString &word) { return haystack.contains(word); });
}
