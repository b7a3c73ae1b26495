#pragma once

#include "routing/InterceptDebugStore.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class RulesStore;
class Scheduler;

// One link that went through, as it was routed.
struct RecentLink {
    QDateTime time; // when it was routed, in UTC
    InterceptDebugEvent event;

    friend bool operator==(const RecentLink &, const RecentLink &) = default;
};

// The last links that went through, newest first, for the settings window's Recent Links. Links
// say where the user has been, so they stay in memory only, unless the user switches on keeping
// them across restarts (`RulesStore::keepRecentLinksEnabled`): then they are kept in a file of
// their own, readable by the user alone, written a moment after each link and when the program
// quits, and the file goes as soon as the switch is off again or the list is cleared.
class RecentLinks : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kCapacity = 100;
    // A hundred links of the longest anyone opens (a few KB each, a few hundred for most).
    static constexpr qint64 kMaxBytes = 4 << 20;
    static constexpr std::chrono::milliseconds defaultSaveDelay{1000};

    // Records each link `events` tells of. Keeps nothing on disk.
    RecentLinks(InterceptDebugStore &events, RulesStore &store, QObject *parent = nullptr);
    // Also keeps them in `file` while the store's switch is on, reading it now if it is on.
    RecentLinks(InterceptDebugStore &events, RulesStore &store, QString file, Scheduler &scheduler,
                std::chrono::milliseconds saveDelay = defaultSaveDelay, QObject *parent = nullptr);
    ~RecentLinks() override;

    // recent-links.json in the state folder.
    static QString defaultPath();

    // Newest first, at most kCapacity.
    const QList<RecentLink> &links() const { return m_links; }
    // Forgets them all, and removes the file.
    void clear();
    // The user chose where a link that asked opens: the oldest entry of that link that asked and
    // opened nowhere yet (the chooser answers links in the order they came) says where it went.
    void noteChosen(const QString &linkText, const QString &bundleID, const QString &profile);
    // Writes a waiting save at once; for quitting.
    void saveNow();

    static QByteArray encode(const QList<RecentLink> &links);
    // None, and why in `error`, for anything that is not a list this program wrote.
    static std::optional<QList<RecentLink>> decode(const QByteArray &bytes, QString *error = nullptr);

Q_SIGNALS:
    void linksChanged();

private:
    void record();
    void keepingChanged();
    void load();
    void scheduleSave();
    void save();
    void removeFile();

    InterceptDebugStore &m_events;
    RulesStore &m_store;
    QString m_file;
    Scheduler *m_scheduler = nullptr;
    std::chrono::milliseconds m_saveDelay{0};
    std::unique_ptr<QObject> m_pendingSave;
    bool m_keeping = false;
    bool m_warnedUnwritable = false;
    QList<RecentLink> m_links;
};
