#pragma once

#include "StoreState.h"
#include "support/FakeScheduler.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>

// A settings file in a private folder, laid out as the program's own.
class SettingsFile {
public:
    QString configHome() const { return m_dir.path(); }
    QString path() const { return m_dir.path() + QStringLiteral("/zorvet/Pathwick.conf"); }
    bool exists() const;
    QByteArray bytes() const;

    // Writes the entries, then leaves the file as a finished process would: this process
    // caches the values it wrote with their types, another process reads them from the text.
    void seed(const QVariantMap &entries);
    // Every entry as a fresh process reads it from disk.
    QVariantMap onDisk() const;
    // What a new store on the file loads.
    StoreState loaded() const;

    std::unique_ptr<QSettings> open() const;
    // A store on the file with the program's quiet period before a save, on `scheduler()`.
    std::unique_ptr<RulesStore> store();
    FakeScheduler &scheduler() { return m_scheduler; }

private:
    // The file under a name this process has never opened, so that nothing comes from its cache.
    QString freshCopy() const;

    QTemporaryDir m_dir;
    FakeScheduler m_scheduler;
};

Rule ruleNamed(const QString &name);
