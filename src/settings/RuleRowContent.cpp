/*
 * Works out what a row shows from the rule and the detected browsers and applications, without
 * touching a widget, so equal input can be compared as plain values.
 */
#include "settings/RuleRowContent.h"

#include "ui/RegexValidation.h"
#include "ui/RuleTitle.h"

#include <QCoreApplication>

RuleRowContent ruleRowContent(const Rule &rule, const QList<BrowserInfo> &browsers,
                              const QList<AppInfo> &apps, bool browserInstalled)
{
    RuleRowContent content;
    content.title = ruleTitle(rule);
    const bool hasPattern = !rule.pattern.isEmpty();
    if (rule.sourceAppBundleID && !rule.sourceAppBundleID->isEmpty()) {
        content.appName = displayName(*rule.sourceAppBundleID, apps);
        // Without a pattern nothing follows the application but the arrow, so no dot is needed.
        content.showsSeparator = hasPattern;
    }
    if (hasPattern) {
        content.matchText = Rule::text(rule.matchType) + u':';
        content.pattern = rule.pattern;
    }
    content.browserName = targetName(rule.browserBundleID, rule.browserProfile, browsers);
    content.privateWindow = rule.privateWindow;
    // A rule without a browser id is never marked missing, whatever the caller passes.
    content.browserMissing = !rule.browserBundleID.isEmpty() && !browserInstalled;
    content.patternError = ruleRegexError(rule);
    return content;
}
