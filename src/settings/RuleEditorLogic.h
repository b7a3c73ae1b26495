#pragma once

#include "detectors/AppRecord.h"
#include "routing/Rule.h"

#include <QString>

#include <optional>

// The rule editor's private copy of a rule while it is being edited. The source application is
// plain text here, "" meaning any application.
struct RuleEditorState {
    QString name;
    QString pattern;
    Rule::MatchType matchType = Rule::MatchType::contains;
    QString browserBundleID;
    bool isEnabled = true;
    QString sourceAppBundleID;
    std::optional<QString> regexError;
    QString browserProfile;
    bool privateWindow = false;
    // The targets the rule asks among, none when it does not ask; stored only when set.
    std::optional<QList<RuleTarget>> askAmong;
    bool preferRunning = false;

    friend bool operator==(const RuleEditorState &, const RuleEditorState &) = default;
};

// The editor's state for a rule being edited, or the initial state when adding.
RuleEditorState prefilledState(const std::optional<Rule> &rule);
// The rule to hand to the store: the edited rule with its id (and nothing else) kept, or a new,
// enabled rule with a fresh id. Texts are kept exactly as typed.
Rule ruleToSave(const RuleEditorState &state, const std::optional<Rule> &editing);

// Recomputes the regular-expression error after the pattern changed.
void validateRegex(RuleEditorState &state);
// A browser is needed, and either a pattern or a source application; no error may be showing.
bool isSaveDisabled(const RuleEditorState &state);
// A private window asked of a browser that Pathwick knows has none. A browser not among
// `browsers` (not detected yet, or not installed) is given the benefit of the doubt.
bool privateWindowRefused(const RuleEditorState &state, const QList<BrowserInfo> &browsers);
// Whether the "Private window" switch is offered: for a browser that has one, and whenever it is
// on, so that it can be switched off.
bool offersPrivateWindow(const RuleEditorState &state, const QList<BrowserInfo> &browsers);
QString privateWindowRefusal();

QString matchHelpText(Rule::MatchType type);
// The example under the empty pattern editor.
QString patternPlaceholder(const RuleEditorState &state);

// The line under the pattern editor.
struct StatusLine {
    enum class Kind { none, error, help };
    Kind kind = Kind::none;
    QString text;

    friend bool operator==(const StatusLine &, const StatusLine &) = default;
};
StatusLine statusLine(const RuleEditorState &state);

QString editorTitle(bool editing);
QString saveButtonText(bool editing);
