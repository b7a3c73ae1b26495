#pragma once

#include "routing/RuleSource.h"

#include <QObject>

class ManagedRules;
class RulesStore;

// What the engine routes by, and so what the panel and the chooser show: the administrator's
// managed rules, then the user's own; the managed fallback and settings where they give them,
// the user's elsewhere.
class LayeredRules : public QObject, public RuleSource {
    Q_OBJECT
public:
    LayeredRules(const RulesStore &user, const ManagedRules &managed, QObject *parent = nullptr);

    const QList<Rule> &rules() const override { return m_rules; }
    qsizetype managedCount() const override { return m_managedCount; }
    const QString &fallbackBrowserID() const override;
    bool fallbackAsk() const override;
    const QString &fallbackProfile() const override;
    bool fallbackPrivate() const override;
    RewriteOptions rewriteOptions() const override;

Q_SIGNALS:
    // The rules, the fallback or its profile, private window or asking changed, in either layer.
    void changed();

private:
    void rebuild();

    const RulesStore &m_user;
    const ManagedRules &m_managed;
    // One list kept whole between changes: the engine compiles a list again only when it no
    // longer shares its data with the one it compiled.
    QList<Rule> m_rules;
    qsizetype m_managedCount = 0;
};
