/*
 * Gives tests a settings file they can prepare and inspect without being misled by the values
 * QSettings caches in this process. Seeding and inspection go through numbered copies, while
 * `open` and `store` work on the real path.
 */
#include "SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

bool SettingsFile::exists() const
{
    return QFileInfo::exists(path());
}

QByteArray SettingsFile::bytes() const
{
    QFile file(path());
    // A missing file and an empty one both give empty bytes; `exists` tells them apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SettingsFile::seed(const QVariantMap &entries)
{
    const QString draft = freshCopy();
    {
        // The inner scope ends the QSettings object, which writes the draft out before it is
        // renamed.
        QSettings settings(draft, QSettings::NativeFormat);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it)
            settings.setValue(it.key(), it.value());
    }
    QDir().mkpath(QFileInfo(path()).absolutePath());
    // QFile::rename does not replace an existing file, so the old one has to go first.
    QFile::remove(path());
    QFile::rename(draft, path());
}

QVariantMap SettingsFile::onDisk() const
{
    QVariantMap entries;
    const QString copy = freshCopy();
    if (!QFile::copy(path(), copy))
        return entries;
    const QSettings settings(copy, QSettings::NativeFormat);
    for (const QString &key : settings.allKeys())
        entries.insert(key, settings.value(key));
    return entries;
}

StoreState SettingsFile::loaded() const
{
    const QString copy = freshCopy();
    // If there is no file to copy, the store opens an absent one and loads its defaults.
    QFile::copy(path(), copy);
    FakeScheduler scheduler;
    RulesStore fresh(std::make_unique<QSettings>(copy, QSettings::NativeFormat), scheduler);
    return StoreState::of(fresh);
}

std::unique_ptr<QSettings> SettingsFile::open() const
{
    return std::make_unique<QSettings>(path(), QSettings::NativeFormat);
}

std::unique_ptr<RulesStore> SettingsFile::store()
{
    return std::make_unique<RulesStore>(open(), m_scheduler);
}

QString SettingsFile::freshCopy() const
{
    // Shared by all instances, so a number is not used twice in this process.
    static int counter = 0;
    return m_dir.path() + QStringLiteral("/copy-%1.conf").arg(++counter);
}

Rule ruleNamed(const QString &name)
{
    return Rule{QUuid::createUuid(), name, QStringLiteral("example.org"), Rule::MatchType::contains,
                QStringLiteral("org.example.Browser"), true, std::nullopt};
}
