#include "storage/RulesStore.h"

#include <algorithm>

RulesStore &RulesStore::shared()
{
    static RulesStore instance;
    return instance;
}

RulesStore::RulesStore(QObject *parent) : QObject(parent) {}

RulesStore::~RulesStore() = default;

void RulesStore::setRules(QList<Rule> rules)
{
    m_rules = std::move(rules);
    Q_EMIT rulesChanged();
}

void RulesStore::setFallbackBrowserID(const QString &id)
{
    m_fallbackBrowserID = id;
    Q_EMIT fallbackBrowserIDChanged();
}

void RulesStore::setDebugModeEnabled(bool enabled)
{
    m_debugModeEnabled = enabled;
    Q_EMIT debugModeEnabledChanged();
}

void RulesStore::setShowTipsEnabled(bool enabled)
{
    m_showTipsEnabled = enabled;
    Q_EMIT showTipsEnabledChanged();
}

void RulesStore::add(const Rule &rule)
{
    m_rules.append(rule);
    Q_EMIT rulesChanged();
    requestSave();
}

void RulesStore::update(const Rule &rule)
{
    const qsizetype index = indexOf(rule.id);
    if (index < 0)
        return;
    m_rules[index] = rule;
    Q_EMIT rulesChanged();
    requestSave();
}

void RulesStore::moveRule(const QUuid &id, qsizetype to)
{
    const qsizetype from = indexOf(id);
    if (from < 0)
        return;
    Rule moved = m_rules.takeAt(from);
    m_rules.insert(std::clamp<qsizetype>(to, 0, m_rules.size()), std::move(moved));
    Q_EMIT rulesChanged();
    requestSave();
}

void RulesStore::requestSave()
{
    Q_EMIT saveSubject();
}

void RulesStore::saveNow()
{
}

qsizetype RulesStore::indexOf(const QUuid &id) const
{
    const auto it = std::find_if(m_rules.cbegin(), m_rules.cend(),
                                 [&id](const Rule &rule) { return rule.id == id; });
    return it == m_rules.cend() ? -1 : it - m_rules.cbegin();
}
