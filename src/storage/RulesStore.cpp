#include "storage/RulesStore.h"

#include <QSettings>

#include <algorithm>

RulesStore &RulesStore::shared()
{
    // Named here rather than taken from the application object, so that every process of the
    // program (and the tests' helpers) reach the same file. On macOS these names give the
    // defaults domain com.zorvet.Pathwick.
    static RulesStore instance(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("zorvet"),
        QStringLiteral("Pathwick")));
    return instance;
}

RulesStore::RulesStore(QObject *parent) : QObject(parent) {}

RulesStore::RulesStore(std::unique_ptr<QSettings> settings, std::chrono::milliseconds saveDelay,
                       QObject *parent)
    : QObject(parent), m_settings(std::move(settings))
{
    if (!m_settings)
        return;
    // A crash or power cut mid-save must leave the old file, never a half-written one.
    m_settings->setAtomicSyncRequired(true);
    load();
    // Built only after loading, so that nothing done while loading goes through the delay.
    m_saveTimer.setSingleShot(true);
    m_saveTimer.setTimerType(Qt::PreciseTimer);
    m_saveTimer.setInterval(saveDelay);
    connect(&m_saveTimer, &QTimer::timeout, this, [this] { performSave(); });
    m_saveCancellable = connect(this, &RulesStore::saveSubject, &m_saveTimer,
                                qOverload<>(&QTimer::start));
}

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

qsizetype RulesStore::indexOf(const QUuid &id) const
{
    const auto it = std::find_if(m_rules.cbegin(), m_rules.cend(),
                                 [&id](const Rule &rule) { return rule.id == id; });
    return it == m_rules.cend() ? -1 : it - m_rules.cbegin();
}
