#pragma once

#include "routing/Rule.h"
#include "routing/RulesDocument.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <functional>
#include <optional>

class QUndoStack;
class RulesStore;

// The undo history of the rules: every change the settings window makes to the list (add, edit,
// remove, move, switch on or off, import, clear) is one step that Undo takes back and Redo
// makes again. A step keeps the whole list before and after it, so that undoing it gives back
// exactly the list that was there, and the settings file saved after it is the one saved before.
// One history belongs to each store and lives as long as it, so that closing the settings
// window, or making it anew, keeps what can be undone. A list loaded from the settings file
// because another program changed it starts the history afresh.
class RuleHistory : public QObject {
    Q_OBJECT
public:
    // The store's history, made on first use.
    static RuleHistory &of(RulesStore &store);

    QUndoStack *stack() const { return m_stack; }

    // Runs `apply`, which changes the store's rules, and records what it changed as one step
    // called `text`. Steps given the same `mergeKey` one after another become one step, as the
    // moves of one drag do. Nothing is recorded when the rules stay as they were.
    void change(const QString &text, const std::function<void()> &apply,
                std::optional<QUuid> mergeKey = std::nullopt);
    // The same for a change that may also set the fallback and the settings of the Links
    // section, as an import does: undoing the step brings those back too.
    void changeWithSettings(const QString &text, const std::function<void()> &apply);
    // Ends the run of merging steps: the next step stands on its own.
    void closeMerging();

Q_SIGNALS:
    // A new step was recorded, called `text`.
    void recorded(const QString &text);

private:
    explicit RuleHistory(RulesStore &store);
    friend class RulesStep;
    // Makes the store's rules those of `state`, and its fallback and settings too `withSettings`.
    void restore(const RulesDocument &state, bool withSettings);
    void record(const QString &text, const std::function<void()> &apply, std::optional<QUuid> mergeKey,
                bool withSettings);
    void rulesChanged();

    RulesStore &m_store;
    QUndoStack *m_stack;
    QList<Rule> m_known;
    int m_depth = 0;
    bool m_restoring = false;
    int m_mergeSerial = 0;
};
