/*
 * Holds the rule editor's decisions as plain functions over RuleEditorState, with no widget
 * involved. prefilledState copies a rule in and ruleToSave copies the state back out; in between,
 * the others derive texts and conditions from it. Only validateRegex changes the state it is
 * given, and isSaveDisabled and statusLine read the error it leaves, so it has to run after a
 * change of pattern or match type.
 */
#include "settings/RuleEditorLogic.h"

#include "ui/RegexValidation.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// The texts of this file are translated as the rule editor's.
struct Texts {
    Q_DECLARE_TR_FUNCTIONS(RuleEditorView)
};

QString examplesFor(Rule::MatchType type)
{
    switch (type) {
    case Rule::MatchType::contains:
        return QStringLiteral("wiki.example.com, issues.example.com");
    case Rule::MatchType::domain:
        return QStringLiteral("app.example.com, *.example.org");
    case Rule::MatchType::prefix:
        return QStringLiteral("https://accounts.google.com, https://login.microsoftonline.com");
    case Rule::MatchType::regex:
        return QStringLiteral(".*example\\.com/.*, ^https://accounts\\.google\\.com/.*");
    }
    return {};
}

} // namespace

// The error stays unset, so an expression loaded from a rule is unchecked until validateRegex
// runs.
RuleEditorState prefilledState(const std::optional<Rule> &rule)
{
    RuleEditorState state;
    if (!rule)
        return state;
    state.name = rule->name;
    state.pattern = rule->pattern;
    state.matchType = rule->matchType;
    state.browserBundleID = rule->browserBundleID;
    state.isEnabled = rule->isEnabled;
    // No source becomes "", which ruleToSave turns back into an unset optional.
    state.sourceAppBundleID = rule->sourceAppBundleID.value_or(QString());
    state.browserProfile = rule->browserProfile;
    state.privateWindow = rule->privateWindow;
    state.askAmong = rule->askAmong;
    state.preferRunning = rule->preferRunning;
    return state;
}

Rule ruleToSave(const RuleEditorState &state, const std::optional<Rule> &editing)
{
    std::optional<QString> source;
    if (!state.sourceAppBundleID.isEmpty())
        source = state.sourceAppBundleID;
    if (editing) {
        // Starting from a copy keeps the id and whatever the state has no field for. A field added
        // to the state has to be written in both branches.
        Rule rule = *editing;
        rule.name = state.name;
        rule.pattern = state.pattern;
        rule.matchType = state.matchType;
        rule.browserBundleID = state.browserBundleID;
        rule.isEnabled = state.isEnabled;
        rule.sourceAppBundleID = source;
        rule.browserProfile = state.browserProfile;
        rule.privateWindow = state.privateWindow;
        rule.askAmong = state.askAmong;
        rule.preferRunning = state.preferRunning;
        return rule;
    }
    // A new rule ignores state.isEnabled and starts enabled. The values go by position.
    Rule rule{QUuid::createUuid(),  state.name,           state.pattern, state.matchType,
              state.browserBundleID, /*isEnabled=*/true, source,        state.browserProfile,
              state.privateWindow};
    rule.askAmong = state.askAmong;
    rule.preferRunning = state.preferRunning;
    return rule;
}

void validateRegex(RuleEditorState &state)
{
    // Leaving the regex type clears the error too: "(" is broken as an expression but a plain text
    // under contains.
    if (state.matchType != Rule::MatchType::regex || state.pattern.isEmpty()) {
        state.regexError.reset();
        return;
    }
    state.regexError = regexError(state.pattern);
}

bool isSaveDisabled(const RuleEditorState &state)
{
    // The texts are not trimmed, so a single space counts as a pattern. With a browser and a
    // source application set, an empty pattern can be saved.
    return state.browserBundleID.isEmpty()
        || (state.pattern.isEmpty() && state.sourceAppBundleID.isEmpty())
        || state.regexError.has_value();
}

namespace {

// Null when no listed browser has the id, which the callers treat as unknown. The pointer leads
// into `browsers` and must not outlive that list.
const BrowserInfo *browserOf(const RuleEditorState &state, const QList<BrowserInfo> &browsers)
{
    const auto found = std::find_if(browsers.begin(), browsers.end(),
                                    [&](const BrowserInfo &browser) { return browser.id == state.browserBundleID; });
    return found == browsers.end() ? nullptr : &*found;
}

} // namespace

bool privateWindowRefused(const RuleEditorState &state, const QList<BrowserInfo> &browsers)
{
    const BrowserInfo *browser = browserOf(state, browsers);
    return state.privateWindow && browser && !browser->hasPrivateWindow;
}

// With the switch on and a browser known to have no private window, both this and
// privateWindowRefused are true; with it off and the browser unknown, both are false.
bool offersPrivateWindow(const RuleEditorState &state, const QList<BrowserInfo> &browsers)
{
    const BrowserInfo *browser = browserOf(state, browsers);
    return state.privateWindow || (browser && browser->hasPrivateWindow);
}

QString privateWindowRefusal()
{
    return Texts::tr("Pathwick cannot open a private window in this browser.");
}

QString matchHelpText(Rule::MatchType type)
{
    switch (type) {
    case Rule::MatchType::contains:
        return Texts::tr("Matches if the full URL contains any listed value (case-insensitive). "
                  "Separate values with commas or new lines.");
    case Rule::MatchType::domain:
        return Texts::tr("Matches if the hostname exactly equals any listed value; *.example.com also matches "
                  "every subdomain of example.com. Separate values with commas or new lines.");
    case Rule::MatchType::prefix:
        return Texts::tr("Matches if the full URL starts with any listed value. "
                  "Separate values with commas or new lines.");
    case Rule::MatchType::regex:
        return Texts::tr("Matches if the full URL matches any listed regular expression. Separate values with "
                  "commas or new lines; a comma inside {…}, […] or (…), or written \\, stays in its expression.");
    }
    return {};
}

QString patternPlaceholder(const RuleEditorState &state)
{
    // For contains with a source set, the untranslated text reads "e.g.  wiki.example.com,
    // issues.example.com — or leave empty to match all URLs".
    QString text = Texts::tr("e.g.") + QStringLiteral("  ") + examplesFor(state.matchType);
    if (!state.sourceAppBundleID.isEmpty())
        text += Texts::tr(" — or leave empty to match all URLs");
    return text;
}

StatusLine statusLine(const RuleEditorState &state)
{
    // The order matters: an error hides the help, and the hint about the source shows only for an
    // empty pattern. With neither pattern nor source the line is empty, of kind none.
    if (state.regexError)
        return {StatusLine::Kind::error, *state.regexError};
    if (!state.pattern.isEmpty())
        return {StatusLine::Kind::help, matchHelpText(state.matchType)};
    if (!state.sourceAppBundleID.isEmpty())
        return {StatusLine::Kind::help, Texts::tr("Leave empty to match all URLs from this app.")};
    return {};
}

QString editorTitle(bool editing)
{
    return editing ? Texts::tr("Edit Rule") : Texts::tr("Add Rule");
}

QString saveButtonText(bool editing)
{
    return editing ? Texts::tr("Save Changes") : Texts::tr("Add Rule");
}
