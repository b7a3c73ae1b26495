#pragma once

#include "routing/RulesDocument.h"

#include <QCoreApplication>
#include <QString>

#include <optional>

class ManagedRules;
class RulesStore;

// What the settings window's Import… and Export… do, apart from asking for the file: an import
// that can be undone, back to the rules and settings before it, for as long as the window stays
// open.
class RulesFileSession {
    Q_DECLARE_TR_FUNCTIONS(RulesFileSession)
public:
    // `managed` (or none) holds the rules an import never takes.
    RulesFileSession(RulesStore &store, const ManagedRules *managed);

    struct Result {
        bool done = false;
        // The summary line of an import, or why nothing changed, one problem a line.
        QString message;
    };
    Result importFile(const QString &path);
    void setManagedRules(const ManagedRules *managed) { m_managed = managed; }
    bool canUndo() const { return m_before.has_value(); }
    // Brings back the rules and settings from before the last import.
    void undo();
    // The window closed: what an import replaced is no longer offered.
    void forget() { m_before.reset(); }

    // Empty on success, else why the file was not written.
    QString exportFile(const QString &path) const;

private:
    RulesStore &m_store;
    const ManagedRules *m_managed;
    std::optional<RulesDocument> m_before;
};
