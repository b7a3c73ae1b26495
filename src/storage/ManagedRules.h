#pragma once

#include "routing/RulesDocument.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFileSystemWatcher;
class Scheduler;

// Rules an administrator manages for every user of a machine: the rules document
// "zorvet/Pathwick-managed.json" in each folder of $XDG_CONFIG_DIRS (/etc/xdg when unset), as
// configuration-management tools drop it. Its rules go before the user's, an earlier folder's
// first; its fallback and settings, where one gives them, stand in for the user's and cannot be
// changed. A file that cannot be read or does not validate is left out whole, with one warning
// that names it and its first problem; the others still apply.
class ManagedRules : public QObject {
    Q_OBJECT
public:
    static inline const QString relativePath = QStringLiteral("zorvet/Pathwick-managed.json");

    // The folders of $XDG_CONFIG_DIRS, in their order.
    static QStringList systemFolders();

    // Reads the file in each of `folders` now.
    explicit ManagedRules(QStringList folders = {}, QObject *parent = nullptr);
    ~ManagedRules() override;

    const QList<Rule> &rules() const { return m_combined.rules; }
    // The fallback and settings the files give: each set one is locked.
    const RulesDocument &document() const { return m_combined; }
    // "FILE: first problem" for each file that is there but is not used.
    const QStringList &problems() const { return m_problems; }

    // From now on, reads the files again when one appears, changes or goes, `settle` after the
    // last change (tools write a file in several steps).
    void watch(Scheduler &scheduler);
    // Reads every file again; publishes `changed` when what applies or the problems differ.
    void reload();

Q_SIGNALS:
    void changed();

private:
    void watchPaths();

    QStringList m_folders;
    RulesDocument m_combined;
    QStringList m_problems;
    Scheduler *m_scheduler = nullptr;
    std::unique_ptr<QFileSystemWatcher> m_watcher;
    std::unique_ptr<QObject> m_pendingReload;
};
