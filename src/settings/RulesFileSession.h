#pragma once

#include <QCoreApplication>
#include <QString>

class ManagedRules;
class RulesStore;

// What the settings window's Import… and Export… do, apart from asking for the file. An import
// is one step of the rules' undo history: Undo brings back the rules, the fallback and the
// settings from before it.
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

    // Empty on success, else why the file was not written.
    QString exportFile(const QString &path) const;

private:
    RulesStore &m_store;
    const ManagedRules *m_managed;
};
