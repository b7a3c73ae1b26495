/*
 * Holds the settings in memory, announces each change and gathers bursts of edits into one save.
 * Setters store the value before they emit, so a directly connected slot already reads the new
 * one. Edits to single rules also call requestSave(), whose signal leads to scheduleSave() and,
 * after the quiet period, to performSave(); m_pendingSave exists just while such a save waits.
 */
#include "storage/RulesStore.h"

#include "platform/Scheduler.h"

#include <QFileSystemWatcher>
#include <QSettings>

#include <algorithm>

RulesStore::RulesStore(QObject *parent) : QObject(parent) {}

RulesStore::RulesStore(std::unique_ptr<QSettings> settings, Scheduler &scheduler,
                       std::chrono::milliseconds saveDelay, QObject *parent)
    : QObject(parent), m_settings(std::move(settings)), m_scheduler(&scheduler), m_saveDelay(saveDelay)
{
    // Without a settings object nothing is connected to saveSubject, so save requests have no
    // effect.
    if (!m_settings)
        return;
    // A crash or power cut mid-save must leave the old file, never a half-written one.
    m_settings->setAtomicSyncRequired(true);
    load();
    // Connected only after loading, so that nothing done while loading goes through the delay.
    m_saveCancellable = connect(this, &RulesStore::saveSubject, this, &RulesStore::scheduleSave);
}

// Defined here because the header only forward-declares QSettings and QFileSystemWatcher, and
// unique_ptr needs the complete types to delete them.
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

void RulesStore::setFallbackAsk(bool ask)
{
    m_fallbackAsk = ask;
    setBoolByUser(fallbackAskKey);
    Q_EMIT fallbackAskChanged();
}

void RulesStore::setFallbackProfile(const QString &profile)
{
    m_fallbackProfile = profile;
    Q_EMIT fallbackProfileChanged();
}

void RulesStore::setFallbackPrivate(bool privateWindow)
{
    m_fallbackPrivate = privateWindow;
    setBoolByUser(fallbackPrivateKey);
    Q_EMIT fallbackPrivateChanged();
}

void RulesStore::setDebugModeEnabled(bool enabled)
{
    m_debugModeEnabled = enabled;
    setBoolByUser(debugModeKey);
    Q_EMIT debugModeEnabledChanged();
}

void RulesStore::setShowTipsEnabled(bool enabled)
{
    m_showTipsEnabled = enabled;
    setBoolByUser(showTipsKey);
    Q_EMIT showTipsEnabledChanged();
}

void RulesStore::setUnwrapLinksEnabled(bool enabled)
{
    m_unwrapLinksEnabled = enabled;
    setBoolByUser(unwrapLinksKey);
    Q_EMIT unwrapLinksEnabledChanged();
}

void RulesStore::setRemoveTrackingEnabled(bool enabled)
{
    m_removeTrackingEnabled = enabled;
    setBoolByUser(removeTrackingKey);
    Q_EMIT removeTrackingEnabledChanged();
}

void RulesStore::setKeepRecentLinksEnabled(bool enabled)
{
    m_keepRecentLinksEnabled = enabled;
    setBoolByUser(keepRecentLinksKey);
    Q_EMIT keepRecentLinksEnabledChanged();
}

void RulesStore::setChooserTargets(std::optional<QList<ChooserEntry>> entries)
{
    m_chooserTargets = std::move(entries);
    // Set for an empty optional too, so going back to the default list also counts as the user's
    // choice.
    m_chooserTargetsByUser = true;
    Q_EMIT chooserTargetsChanged();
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
    // The size is that of the list without the moved rule. Moving A in A, B, C, D to 2 leaves B,
    // C, D and gives B, C, A, D; a target of 9 becomes 3, the end.
    m_rules.insert(std::clamp<qsizetype>(to, 0, m_rules.size()), std::move(moved));
    Q_EMIT rulesChanged();
    requestSave();
}

void RulesStore::requestSave()
{
    Q_EMIT saveSubject();
}

void RulesStore::scheduleSave()
{
    // Destroying the old context drops its save: with a delay of 400 ms, requests at 0 and 300 ms
    // give one save at about 700 ms.
    m_pendingSave = std::make_unique<QObject>();
    m_scheduler->after(m_saveDelay, m_pendingSave.get(), [this] {
        // Cleared before saving, so that a request made during the save starts a new wait that
        // this reset cannot cancel.
        m_pendingSave.reset();
        performSave();
    });
}

qsizetype RulesStore::indexOf(const QUuid &id) const
{
    const auto it = std::find_if(m_rules.cbegin(), m_rules.cend(),
                                 [&id](const Rule &rule) { return rule.id == id; });
    return it == m_rules.cend() ? -1 : it - m_rules.cbegin();
}
