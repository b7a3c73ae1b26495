#pragma once

#include "routing/Rule.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

// The single in-memory home of the user's settings: the ordered rules, the fallback browser and
// the two switches. Every setter publishes its change, also when the value is equal. Setters do
// not request a save; `add`, `update`, `moveRule` do, and every other writer calls
// `requestSave()` right after its change.
class RulesStore : public QObject {
    Q_OBJECT
public:
    static inline const QString rulesKey = QStringLiteral("com.zorvet.Pathwick.rules.v2");
    static inline const QString legacyRulesKey = QStringLiteral("com.zorvet.Pathwick.rules");
    static inline const QString fallbackKey = QStringLiteral("com.zorvet.Pathwick.fallback");
    static inline const QString debugModeKey = QStringLiteral("com.zorvet.Pathwick.debugMode");
    static inline const QString showTipsKey = QStringLiteral("com.zorvet.Pathwick.showTips");

    static RulesStore &shared();
    // A store that keeps nothing on disk.
    explicit RulesStore(QObject *parent = nullptr);
    ~RulesStore() override;

    const QList<Rule> &rules() const { return m_rules; }
    void setRules(QList<Rule> rules);
    const QString &fallbackBrowserID() const { return m_fallbackBrowserID; }
    void setFallbackBrowserID(const QString &id);
    bool debugModeEnabled() const { return m_debugModeEnabled; }
    void setDebugModeEnabled(bool enabled);
    bool showTipsEnabled() const { return m_showTipsEnabled; }
    void setShowTipsEnabled(bool enabled);

    // Appends at the end (lowest priority), without looking for an equal id.
    void add(const Rule &rule);
    // Replaces the first rule with the same id, in place. Nothing happens when there is none.
    void update(const Rule &rule);
    // `to` is a position in the list without the moved rule, clamped into it.
    void moveRule(const QUuid &id, qsizetype to);

    // Sends on `saveSubject`.
    void requestSave();
    // Saves at once and stops acting on later requests; called when the program ends.
    void saveNow();

Q_SIGNALS:
    void rulesChanged();
    void fallbackBrowserIDChanged();
    void debugModeEnabledChanged();
    void showTipsEnabledChanged();
    // The save-request channel; carries nothing.
    void saveSubject();

private:
    qsizetype indexOf(const QUuid &id) const;

    QList<Rule> m_rules;
    QString m_fallbackBrowserID;
    bool m_debugModeEnabled = false;
    bool m_showTipsEnabled = true;
};
