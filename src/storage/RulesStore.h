#pragma once

#include "routing/ChooserTargets.h"
#include "routing/Rule.h"
#include "routing/RuleSource.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QMap>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <chrono>
#include <memory>
#include <optional>

class QFileSystemWatcher;
class QSettings;
class Scheduler;

// The single in-memory home of the user's settings: the ordered rules, the fallback browser and
// the switches. Every setter publishes its change, also when the value is equal. Setters do
// not request a save; `add`, `update`, `moveRule` do, and every other writer calls
// `requestSave()` right after its change. A store built on a settings object loads from it once,
// at construction, and turns each burst of save requests into one save after a quiet period.
class RulesStore : public QObject, public RuleSource {
    Q_OBJECT
public:
    static inline const QString rulesKey = QStringLiteral("com.zorvet.Pathwick.rules.v2");
    static inline const QString legacyRulesKey = QStringLiteral("com.zorvet.Pathwick.rules");
    static inline const QString fallbackKey = QStringLiteral("com.zorvet.Pathwick.fallback");
    // Whether a link that no rule catches brings up the chooser instead of the fallback browser,
    // which is kept for the moment this is switched off again.
    static inline const QString fallbackAskKey = QStringLiteral("com.zorvet.Pathwick.fallbackAsk");
    // Stored only when set, like a rule's profile and private window.
    static inline const QString fallbackProfileKey = QStringLiteral("com.zorvet.Pathwick.fallbackProfile");
    static inline const QString fallbackPrivateKey = QStringLiteral("com.zorvet.Pathwick.fallbackPrivate");
    static inline const QString debugModeKey = QStringLiteral("com.zorvet.Pathwick.debugMode");
    static inline const QString showTipsKey = QStringLiteral("com.zorvet.Pathwick.showTips");
    static inline const QString unwrapLinksKey = QStringLiteral("com.zorvet.Pathwick.unwrapLinks");
    static inline const QString removeTrackingKey = QStringLiteral("com.zorvet.Pathwick.removeTracking");
    // Whether the recent links are kept across restarts, in a file of their own; off, they stay in
    // memory only. Stored only when on.
    static inline const QString keepRecentLinksKey = QStringLiteral("com.zorvet.Pathwick.keepRecentLinks");
    // The user's arrangement of the chooser, as JSON text; stored only when set.
    static inline const QString chooserTargetsKey = QStringLiteral("com.zorvet.Pathwick.chooserTargets");
    // Where an arrangement of the chooser that could not be read is kept once the user arranges
    // it again.
    static inline const QString unreadableChooserTargetsKey =
        QStringLiteral("com.zorvet.Pathwick.chooserTargets.unreadable");
    // Where rule data that could not be read is kept, so that the user can recover it after a
    // save has replaced it under `rulesKey`.
    static inline const QString unreadableRulesKey =
        QStringLiteral("com.zorvet.Pathwick.rules.v2.unreadable");
    static constexpr std::chrono::milliseconds defaultSaveDelay{400};

    // A store that keeps nothing on disk.
    explicit RulesStore(QObject *parent = nullptr);
    // Loads from `settings` now and saves there `saveDelay` after the last of a burst of requests,
    // as `scheduler` measures it. The program's settings are UserSettings::open().
    RulesStore(std::unique_ptr<QSettings> settings, Scheduler &scheduler,
               std::chrono::milliseconds saveDelay = defaultSaveDelay, QObject *parent = nullptr);
    ~RulesStore() override;

    const QList<Rule> &rules() const override { return m_rules; }
    void setRules(QList<Rule> rules);
    const QString &fallbackBrowserID() const override { return m_fallbackBrowserID; }
    void setFallbackBrowserID(const QString &id);
    bool fallbackAsk() const override { return m_fallbackAsk; }
    void setFallbackAsk(bool ask);
    // Whether the settings file holds a fallback, even an empty one, or may hold one (it could not
    // be read): false only before the first save of a fresh install.
    bool fallbackBrowserIDStored() const { return m_fallbackBrowserIDStored; }
    const QString &fallbackProfile() const override { return m_fallbackProfile; }
    void setFallbackProfile(const QString &profile);
    bool fallbackPrivate() const override { return m_fallbackPrivate; }
    void setFallbackPrivate(bool privateWindow);
    bool debugModeEnabled() const { return m_debugModeEnabled; }
    void setDebugModeEnabled(bool enabled);
    bool showTipsEnabled() const { return m_showTipsEnabled; }
    void setShowTipsEnabled(bool enabled);
    bool unwrapLinksEnabled() const { return m_unwrapLinksEnabled; }
    void setUnwrapLinksEnabled(bool enabled);
    bool removeTrackingEnabled() const { return m_removeTrackingEnabled; }
    void setRemoveTrackingEnabled(bool enabled);
    bool keepRecentLinksEnabled() const { return m_keepRecentLinksEnabled; }
    void setKeepRecentLinksEnabled(bool enabled);
    // None: the chooser lists the browsers in the browser list's order, keyed 1 to 9.
    const std::optional<QList<ChooserEntry>> &chooserTargets() const { return m_chooserTargets; }
    void setChooserTargets(std::optional<QList<ChooserEntry>> entries);
    RewriteOptions rewriteOptions() const override { return {m_unwrapLinksEnabled, m_removeTrackingEnabled}; }

    // Appends at the end (lowest priority), without looking for an equal id.
    void add(const Rule &rule);
    // Replaces the first rule with the same id, in place. Nothing happens when there is none.
    void update(const Rule &rule);
    // `to` is a position in the list without the moved rule, clamped into it.
    void moveRule(const QUuid &id, qsizetype to);

    // Sends on `saveSubject`.
    void requestSave();
    // Drops a waiting save, stops acting on save requests and saves at once. For termination.
    void saveNow();
    // Saves at once, in place of a waiting save; later requests are acted on as before. Returns
    // whether the rules were written. For changes that others read from the file right away.
    bool saveAtOnce();
    // Whether an edit waits for its quiet period before it is saved.
    bool savePending() const { return m_pendingSave != nullptr; }
    // The settings file, or empty for a store that keeps nothing on disk.
    QString fileName() const;
    // From now on, loads the settings file again when another program changes it (an editor, a
    // dotfile tool), unless this store has an edit of its own waiting to be saved: then its save
    // wins, and the other version is kept beside the file as "<file>.replaced-<time>" with a
    // warning that names it.
    void watchForOutsideEdits();

Q_SIGNALS:
    void rulesChanged();
    void fallbackBrowserIDChanged();
    void fallbackAskChanged();
    void fallbackProfileChanged();
    void fallbackPrivateChanged();
    void debugModeEnabledChanged();
    void showTipsEnabledChanged();
    void unwrapLinksEnabledChanged();
    void removeTrackingEnabledChanged();
    void keepRecentLinksEnabledChanged();
    void chooserTargetsChanged();
    // The save-request channel; carries nothing.
    void saveSubject();
    // A save has been handed to the settings file.
    void saved();

private:
    qsizetype indexOf(const QUuid &id) const;
    // Starts the quiet period afresh; the save follows at its end.
    void scheduleSave();
    void load();
    void loadChooserTargets();
    void saveChooserTargets();
    // The Boolean stored under `key`, if one is; a value that is none is kept out of saves.
    std::optional<bool> readBool(const QString &key);
    void writeBool(const QString &key, bool value, bool isSet = true);
    // The user set the switch under `key`: from now on it is saved, whatever the file held.
    void setBoolByUser(const QString &key);
    // The settings file's size and time now, and a hash of every entry of it that the store owns.
    struct Fingerprint {
        qint64 size = -2; // -1: there is no file; -2: not known
        qint64 modified = -2; // in milliseconds since the epoch
        size_t entries = 0;
    };
    void stampFile(Fingerprint &fingerprint) const;
    size_t hashOfEntries() const;
    void watchPaths();
    void outsideChange();
    void keepOutsideVersion();
    // Returns whether the rules entry was written.
    bool performSave();
    void flush();

    QList<Rule> m_rules;
    QString m_fallbackBrowserID;
    bool m_fallbackAsk = false;
    bool m_fallbackBrowserIDStored = false;
    QString m_fallbackProfile;
    bool m_fallbackPrivate = false;
    bool m_debugModeEnabled = false;
    bool m_showTipsEnabled = true;
    bool m_unwrapLinksEnabled = true;
    bool m_removeTrackingEnabled = false;
    bool m_keepRecentLinksEnabled = false;
    std::optional<QList<ChooserEntry>> m_chooserTargets;
    // What `chooserTargetsKey` held at load when it could not be read: left as it is until the
    // user arranges the chooser, then kept under `unreadableChooserTargetsKey`.
    std::optional<QVariant> m_unreadableChooserTargets;
    bool m_chooserTargetsByUser = false;
    QString m_warnedChooserTargets;

    std::unique_ptr<QSettings> m_settings;
    Scheduler *m_scheduler = nullptr;
    std::chrono::milliseconds m_saveDelay{0};
    // The context of the save that waits for its quiet period; replacing it cancels that save.
    std::unique_ptr<QObject> m_pendingSave;
    QMetaObject::Connection m_saveCancellable;
    // What `rulesKey` held at load when it did not give the rules; copied before it is replaced.
    std::optional<QVariant> m_unreadableRules;
    bool m_warnedUnwritable = false;
    // Keys whose stored value is no Boolean, left in the file as they are; and the value last
    // warned of under each, so that a reload of the same file warns no more.
    QSet<QString> m_keptNonBooleans;
    QHash<QString, QString> m_warnedNonBooleans;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    // The file and its entries as this store last read or wrote them. Only a hash of them: the
    // rules alone take tens of megabytes in a long list, which a copy would hold again.
    Fingerprint m_lastKnown;
    std::unique_ptr<QObject> m_pendingReload;
};
