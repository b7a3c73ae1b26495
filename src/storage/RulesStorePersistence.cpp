#include "storage/RulesStore.h"
#include "storage/AbandonedLock.h"
#include "storage/StorageLog.h"

#include <QSet>
#include <QSettings>

#include <utility>

namespace {

// A data value is a byte string; any other type counts as no data.
std::optional<QByteArray> readData(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

// Within one process a Boolean reads back as a Boolean; from the file another process wrote it
// reads back as text, which may be written by hand: "true"/"false", "1"/"0", "yes"/"no" and
// "on"/"off" in any letter case. Any other value is no Boolean, because a general conversion
// would read texts such as "no" as true.
std::optional<bool> booleanReading(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value.toString().trimmed();
    for (const char *yes : {"true", "1", "yes", "on"}) {
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char *no : {"false", "0", "no", "off"}) {
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

QString shownValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QStringLiteral(", "));
    return value.toString();
}

// Every edit finds its rule by id, so two rules with one id would let a change meant for the
// second land on the first. A rule whose id is taken gets a fresh one; all are kept, in order.
void giveDuplicatesFreshIDs(QList<Rule> &rules)
{
    QSet<QUuid> seen;
    seen.reserve(rules.size());
    int renamed = 0;
    for (Rule &rule : rules) {
        if (seen.contains(rule.id)) {
            do
                rule.id = QUuid::createUuid();
            while (seen.contains(rule.id));
            ++renamed;
        }
        seen.insert(rule.id);
    }
    if (renamed > 0)
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Stored rules with the id of an earlier rule got new ids: %1").arg(renamed);
}

QString readText(const QSettings &settings, const QString &key)
{
    const QVariant value = settings.value(key);
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

// Settings that most people never use stay out of their file until they do.
void setOrRemove(QSettings &settings, const QString &key, const QVariant &value, bool isSet)
{
    if (isSet)
        settings.setValue(key, value);
    else
        settings.remove(key);
}

} // namespace

std::optional<bool> RulesStore::readBool(const QString &key)
{
    const QVariant value = m_settings->value(key);
    const std::optional<bool> reading = booleanReading(value);
    if (reading || !value.isValid())
        return reading;
    // A value written by hand that means nothing here stays in the file, untouched by saves,
    // until the user sets this switch; it is named once, not at every reload.
    m_keptNonBooleans.insert(key);
    const QString shown = shownValue(value);
    if (m_warnedNonBooleans.value(key) != shown) {
        m_warnedNonBooleans.insert(key, shown);
        qCWarning(lcStorage).noquote()
            << QStringLiteral("%1=%2 in %3 is no Boolean (true or false, 1 or 0, yes or no, on or off); "
                              "Pathwick uses the default and leaves the value as it is")
                   .arg(key, shown, m_settings->fileName());
    }
    return std::nullopt;
}

void RulesStore::writeBool(const QString &key, bool value, bool isSet)
{
    if (m_keptNonBooleans.contains(key))
        return;
    setOrRemove(*m_settings, key, value, isSet);
}

void RulesStore::setBoolByUser(const QString &key)
{
    m_keptNonBooleans.remove(key);
}

void RulesStore::load()
{
    const QVariant stored = m_settings->value(rulesKey);
    std::optional<QByteArray> data = readData(*m_settings, rulesKey);
    const bool fromLegacy = !data;
    if (fromLegacy)
        data = readData(*m_settings, legacyRulesKey);
    std::optional<QList<Rule>> decoded = data ? decodeRules(*data) : std::nullopt;
    if (decoded) {
        giveDuplicatesFreshIDs(*decoded);
        m_rules = std::move(*decoded);
    }
    // Whatever `rulesKey` held without giving the list is kept aside until a save replaces it.
    if (stored.isValid() && (fromLegacy || !decoded))
        m_unreadableRules = stored;

    m_fallbackBrowserID = readText(*m_settings, fallbackKey);
    m_keptNonBooleans.clear();
    m_fallbackAsk = readBool(fallbackAskKey).value_or(false);
    // A file that cannot be read may well hold a choice: only a readable one without the key
    // (or none at all) is a first start.
    m_fallbackBrowserIDStored = m_settings->contains(fallbackKey) || m_settings->status() != QSettings::NoError;
    m_fallbackProfile = readText(*m_settings, fallbackProfileKey);
    m_fallbackPrivate = readBool(fallbackPrivateKey).value_or(false);
    m_debugModeEnabled = readBool(debugModeKey).value_or(false);
    m_showTipsEnabled = readBool(showTipsKey).value_or(true);
    m_unwrapLinksEnabled = readBool(unwrapLinksKey).value_or(true);
    m_removeTrackingEnabled = readBool(removeTrackingKey).value_or(false);
    m_keepRecentLinksEnabled = readBool(keepRecentLinksKey).value_or(false);
    loadChooserTargets();

    // The legacy entry goes only once its list is safely under `rulesKey`.
    if (decoded && fromLegacy && performSave()) {
        m_settings->remove(legacyRulesKey);
        flush();
    }
}

void RulesStore::loadChooserTargets()
{
    m_chooserTargets.reset();
    m_unreadableChooserTargets.reset();
    m_chooserTargetsByUser = false;
    const QVariant stored = m_settings->value(chooserTargetsKey);
    if (!stored.isValid())
        return;
    QString error = QStringLiteral("not a text");
    if (stored.typeId() == QMetaType::QString)
        m_chooserTargets = decodeChooserEntries(stored.toString().toUtf8(), &error);
    if (m_chooserTargets)
        return;
    m_unreadableChooserTargets = stored;
    // Named once, not again at each reload of a file that still holds it.
    const QString shown = shownValue(stored);
    if (std::exchange(m_warnedChooserTargets, shown) == shown)
        return;
    qCWarning(lcStorage).noquote()
        << QStringLiteral("Cannot read %1 in %2 (%3); the chooser lists every browser in the browser list's order "
                          "and the value is left as it is until the chooser is arranged again")
               .arg(chooserTargetsKey, m_settings->fileName(), error);
}

void RulesStore::saveChooserTargets()
{
    // A value that could not be read stays until the user arranges the chooser, then moves aside.
    if (m_unreadableChooserTargets && !m_chooserTargetsByUser)
        return;
    if (m_unreadableChooserTargets) {
        m_settings->setValue(unreadableChooserTargetsKey, *m_unreadableChooserTargets);
        m_unreadableChooserTargets.reset();
    }
    const std::optional<QByteArray> encoded = m_chooserTargets ? encodeChooserEntries(*m_chooserTargets) : std::nullopt;
    if (encoded)
        m_settings->setValue(chooserTargetsKey, QString::fromUtf8(*encoded));
    else
        m_settings->remove(chooserTargetsKey);
}

bool RulesStore::performSave()
{
    if (!m_settings)
        return false;
    if (m_watcher)
        keepOutsideVersion();
    const std::optional<QByteArray> encoded = encodeRules(m_rules);
    if (encoded) {
        if (m_unreadableRules) {
            m_settings->setValue(unreadableRulesKey, *m_unreadableRules);
            m_unreadableRules.reset();
        }
        m_settings->setValue(rulesKey, *encoded);
    }
    m_settings->setValue(fallbackKey, m_fallbackBrowserID);
    writeBool(fallbackAskKey, m_fallbackAsk);
    m_fallbackBrowserIDStored = true;
    setOrRemove(*m_settings, fallbackProfileKey, m_fallbackProfile, !m_fallbackProfile.isEmpty());
    writeBool(fallbackPrivateKey, m_fallbackPrivate, m_fallbackPrivate);
    writeBool(debugModeKey, m_debugModeEnabled);
    writeBool(showTipsKey, m_showTipsEnabled);
    writeBool(unwrapLinksKey, m_unwrapLinksEnabled);
    writeBool(removeTrackingKey, m_removeTrackingEnabled);
    writeBool(keepRecentLinksKey, m_keepRecentLinksEnabled, m_keepRecentLinksEnabled);
    saveChooserTargets();
    flush();
    if (m_watcher) {
        stampFile(m_lastKnown);
        m_lastKnown.entries = hashOfEntries();
        watchPaths();
    }
    Q_EMIT saved();
    return encoded.has_value();
}

void RulesStore::flush()
{
    // Puts the file on disk now instead of when the settings object goes away, which a crash
    // would skip.
    removeAbandonedLocks(m_settings->fileName());
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError && !m_warnedUnwritable) {
        m_warnedUnwritable = true;
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Cannot write the settings file %1; Pathwick goes on with the "
                              "settings in memory, and changes may be lost when it quits")
                   .arg(m_settings->fileName());
    }
}

bool RulesStore::saveAtOnce()
{
    m_pendingSave.reset();
    return performSave();
}

QString RulesStore::fileName() const
{
    return m_settings ? m_settings->fileName() : QString();
}

void RulesStore::saveNow()
{
    QObject::disconnect(m_saveCancellable);
    m_pendingSave.reset();
    performSave();
}
