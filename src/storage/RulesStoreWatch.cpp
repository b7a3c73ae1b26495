#include "storage/PreviousDefault.h"
#include "storage/RulesStore.h"
#include "storage/StorageLog.h"
#include "storage/UserSettings.h"

#include "platform/Scheduler.h"

#include <QDateTime>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSettings>

namespace {

// Editors and dotfile tools write a file in several steps; the change is read once they are done.
constexpr std::chrono::milliseconds kSettleTime{200};

// A value as any process reads it back from the file, so that a value this process wrote (a
// Boolean, say) and the same value read from disk hash alike.
size_t hashAsRead(const QVariant &value, size_t seed)
{
    if (value.typeId() == QMetaType::QByteArray)
        return qHashMulti(seed, 'b', QByteArrayView(value.toByteArray()));
    if (value.typeId() == QMetaType::Bool)
        return qHashMulti(seed, 's', value.toBool() ? QStringView(u"true") : QStringView(u"false"));
    return qHashMulti(seed, 's', value.toString());
}

} // namespace

void RulesStore::watchForOutsideEdits()
{
    if (!m_settings || m_watcher)
        return;
    // The entries as they were loaded; the file's time is not known for them, so that the first
    // change in the folder compares them with what is on disk then.
    m_lastKnown = {};
    m_lastKnown.entries = hashOfEntries();
    m_watcher = std::make_unique<QFileSystemWatcher>();
    watchPaths();
    const auto changed = [this] {
        m_pendingReload = std::make_unique<QObject>();
        m_scheduler->after(kSettleTime, m_pendingReload.get(), [this] {
            m_pendingReload.reset();
            outsideChange();
        });
    };
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, changed);
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, changed);
}

void RulesStore::stampFile(Fingerprint &fingerprint) const
{
    const QFileInfo file(m_settings->fileName());
    fingerprint.size = file.exists() ? file.size() : -1;
    fingerprint.modified = file.exists() ? file.lastModified().toMSecsSinceEpoch() : -1;
}

size_t RulesStore::hashOfEntries() const
{
    size_t hash = 0;
    // Another part of the program keeps the previous default browser in the same file.
    for (const QString &key : m_settings->allKeys()) {
        if (key != PreviousDefault::key)
            hash = qHashMulti(hash, key, hashAsRead(m_settings->value(key), hash));
    }
    return hash;
}

void RulesStore::watchPaths()
{
    // The file itself is replaced by a rename when it is saved, by this program or another, and
    // a watch on it ends with the old file: the folder tells of the new one. On a first start
    // neither exists until the first save.
    const QString file = m_settings->fileName();
    const QString folder = QFileInfo(file).absolutePath();
    if (!m_watcher->directories().contains(folder) && QFileInfo::exists(folder))
        m_watcher->addPath(folder);
    if (!m_watcher->files().contains(file) && QFileInfo::exists(file))
        m_watcher->addPath(file);
}

void RulesStore::outsideChange()
{
    const QString file = m_settings->fileName();
    watchPaths();
    // With nothing of its own waiting to be written, this reads what is on disk now.
    if (m_pendingSave)
        return;
    if (!UserSettings::readableFile(file)) {
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Another program put something at %1 that is not a regular file of at most %2 bytes; "
                              "Pathwick did not read it and goes on with the settings it has")
                   .arg(file)
                   .arg(UserSettings::kMaxBytes);
        return;
    }
    Fingerprint now;
    stampFile(now);
    // The file as this program last read or wrote it: a change in its folder, not to it.
    if (now.size == m_lastKnown.size && now.modified == m_lastKnown.modified)
        return;
    m_settings->sync();
    now.entries = hashOfEntries();
    const bool same = now.entries == m_lastKnown.entries;
    m_lastKnown = now;
    if (same)
        return; // this program's own save, or a change to nothing the store holds
    m_rules.clear();
    m_unreadableRules.reset();
    load();
    qCInfo(lcStorage).noquote() << QStringLiteral("Loaded the settings file %1, which another program changed").arg(file);
    Q_EMIT rulesChanged();
    Q_EMIT fallbackBrowserIDChanged();
    Q_EMIT fallbackAskChanged();
    Q_EMIT fallbackProfileChanged();
    Q_EMIT fallbackPrivateChanged();
    Q_EMIT debugModeEnabledChanged();
    Q_EMIT showTipsEnabledChanged();
    Q_EMIT unwrapLinksEnabledChanged();
    Q_EMIT removeTrackingEnabledChanged();
    Q_EMIT keepRecentLinksEnabledChanged();
    Q_EMIT chooserTargetsChanged();
}

void RulesStore::keepOutsideVersion()
{
    // With nothing of its own unwritten, the settings object now shows what is on disk.
    const QString file = m_settings->fileName();
    if (!QFileInfo::exists(file) || !UserSettings::readableFile(file))
        return;
    m_settings->sync();
    if (hashOfEntries() == m_lastKnown.entries)
        return;
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = QStringLiteral("%1.replaced-%2").arg(file, stamp);
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = QStringLiteral("%1.replaced-%2-%3").arg(file, stamp).arg(n);
    if (UserSettings::copyFile(file, copy))
        qCWarning(lcStorage).noquote()
            << QStringLiteral("Another program changed %1 while Pathwick had changes of its own to save; "
                              "Pathwick saved its own, and the other version is kept as %2")
                   .arg(file, copy);
}
