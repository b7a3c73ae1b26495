#pragma once

#include "routing/RulesDocument.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class RulesStore;

// Taking a rules document into the user's store, and making one of it.
namespace RulesImport {

enum class Mode {
    replace, // the document's rules become the user's rules
    merge,   // a rule whose id is new is appended, one whose id exists is replaced in place
};

// What an import changed, for the one line that says so.
struct Summary {
    int added = 0;
    int removed = 0;
    int changed = 0;
    int kept = 0;
    // Rules of the document that have the id of a rule an administrator set: never taken.
    int managedLeftOut = 0;
    // The document's names of the fallback and settings whose value changed.
    QStringList settingsChanged;

    // "2 rules added, 1 removed, 3 changed, 10 kept; fallback changed".
    QString text() const;
    friend bool operator==(const Summary &, const Summary &) = default;
};

// The user's own rules, fallback and settings as a document, every setting given.
RulesDocument documentOf(const RulesStore &store);
// That document, written to `path` whole or not at all; empty on success, else why not.
QString exportToFile(const RulesStore &store, const QString &path);

// The user's list once `incoming` is taken in.
QList<Rule> importedRules(const QList<Rule> &current, const QList<Rule> &incoming, Mode mode, Summary *summary);

// Takes the document into the store and publishes each change; the caller saves.
Summary apply(RulesStore &store, const RulesDocument &document, Mode mode);

struct Outcome {
    Summary summary;
    // Where the state before the import was kept; empty when there was no settings file yet.
    QString keptAs;
    // Set when nothing was imported: the copy of the state before could not be made.
    QString error;

    // The one line that says what the import did: "Imported: <summary>; the settings before it
    // are kept in <file>".
    QString line() const;
};

// The whole import of the command line and the settings window: puts a waiting save on disk,
// keeps that file as "<file>.before-import-<yyyyMMdd-HHmmss>" (UTC) beside it, applies the
// document and saves at once. When the copy cannot be made nothing changes.
// Rules with the id of one of `managed` are left out.
Outcome importInto(RulesStore &store, const RulesDocument &document, Mode mode, const QList<Rule> &managed = {},
                   const QDateTime &now = QDateTime::currentDateTimeUtc());

// The same for the bytes of a document that may be broken: when it does not read, the outcome's
// error names every problem, one a line, with `name` for the file, and nothing changes.
Outcome importBytes(RulesStore &store, const QByteArray &bytes, Mode mode, const QString &name,
                    const QList<Rule> &managed = {});

} // namespace RulesImport
