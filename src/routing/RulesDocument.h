#pragma once

#include "routing/Rule.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Rules as a file of their own: what `--export` writes, `--import` and `--validate` read and an
// administrator drops into the system's config folders. One JSON object:
//
//   { "format": "pathwick-rules", "version": 1, "rules": [ rule objects as the settings file
//     stores them ], "fallback": "...", "settings": { "fallbackProfile": "...", ... } }
//
// `fallback` and each key of `settings` are optional: what a document leaves out is left as it is.
struct RulesDocument {
    static inline const QString formatName = QStringLiteral("pathwick-rules");
    static constexpr int currentVersion = 1;

    QList<Rule> rules;
    std::optional<QString> fallback;
    std::optional<QString> fallbackProfile;
    std::optional<bool> fallbackPrivate;
    std::optional<bool> fallbackAsk;
    std::optional<bool> unwrapLinks;
    std::optional<bool> removeTracking;

    friend bool operator==(const RulesDocument &, const RulesDocument &) = default;
};

// One thing wrong with a document, as `--validate` prints it.
struct DocumentProblem {
    int rule = 0;    // the rule's place in "rules", from 1; 0 for the document itself
    QString ruleId;  // the rule's "id" as written, when it is a string
    QString field;   // the key concerned; empty for the value as a whole
    QString what;
    bool warning = false; // the document still reads; the rule is taken as it is

    // "FILE: rule N (id …): field: what", or "FILE: field: what" for the document itself.
    QString text(const QString &file) const;
    friend bool operator==(const DocumentProblem &, const DocumentProblem &) = default;
};

struct DocumentReading {
    // Present only when no problem is an error.
    std::optional<RulesDocument> document;
    // Every problem found, errors and warnings, in the order of the document.
    QList<DocumentProblem> problems;

    bool hasErrors() const;
};

// Reads a whole document, naming every problem rather than only the first: a wrong type, a
// missing key, a bad or repeated id, an unknown match type, an unknown key at the top or in
// "settings" (a typo must not pass silently), a wrong "format" or a "version" this program does
// not know. Unknown keys inside a rule are ignored, as the settings file ignores them.
DocumentReading readRulesDocument(const QByteArray &bytes);

// Pretty-printed, two spaces, keys in a fixed order and a final newline, so that the same rules
// give the same bytes. Fails only when a text cannot be written as UTF-8 (an unpaired surrogate).
std::optional<QByteArray> writeRulesDocument(const RulesDocument &document);
