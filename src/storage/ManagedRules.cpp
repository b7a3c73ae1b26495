/*
 * Reads one rules document per configuration folder and merges them into a single document, with
 * earlier folders taking precedence. The constructor reads at once; after watch() a file system
 * watcher starts a delayed reload, which first renews the watches and then merges again. The merge
 * is built in local variables and published only when the result or the list of problems differs.
 */
#include "storage/ManagedRules.h"

#include "platform/BoundedFile.h"
#include "platform/Scheduler.h"
#include "storage/StorageLog.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>

namespace {

constexpr qint64 kMaxBytes = 64 * 1024 * 1024;
constexpr std::chrono::milliseconds kSettleTime{200};

// Where the earlier file gives a setting, a later one does not change it.
template <typename T>
void fill(std::optional<T> &into, const std::optional<T> &from)
{
    if (!into && from)
        into = from;
}

} // namespace

QStringList ManagedRules::systemFolders()
{
    const QString folders = qEnvironmentVariable("XDG_CONFIG_DIRS");
    // Empty entries are skipped, so "/a::/b" gives /a and /b.
    return folders.isEmpty() ? QStringList{QStringLiteral("/etc/xdg")} : folders.split(u':', Qt::SkipEmptyParts);
}

ManagedRules::ManagedRules(QStringList folders, QObject *parent) : QObject(parent), m_folders(std::move(folders))
{
    reload();
}

// Defined here, where QFileSystemWatcher is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
ManagedRules::~ManagedRules() = default;

void ManagedRules::reload()
{
    RulesDocument combined;
    QStringList problems;
    QSet<QUuid> ids;
    for (const QString &folder : std::as_const(m_folders)) {
        const QString path = QDir(folder).filePath(relativePath);
        const BoundedFile::Read read = BoundedFile::read(path, kMaxBytes);
        // Having no file in a folder is normal and is not counted as a problem.
        if (read.missing)
            continue;
        if (!read.ok()) {
            problems << read.refusal;
            continue;
        }
        const DocumentReading reading = readRulesDocument(read.bytes);
        if (!reading.document) {
            // Warnings alone do not refuse a document, so they are passed over. The dereference
            // below relies on a refused document having at least one problem that is not a
            // warning.
            const auto first = std::find_if(reading.problems.cbegin(), reading.problems.cend(),
                                            [](const DocumentProblem &p) { return !p.warning; });
            problems << first->text(path);
            continue;
        }
        const RulesDocument &document = *reading.document;
        // A rule two folders both hold applies once, from the earlier one.
        for (const Rule &rule : document.rules) {
            if (!ids.contains(rule.id)) {
                ids.insert(rule.id);
                combined.rules.append(rule);
            }
        }
        fill(combined.fallback, document.fallback);
        fill(combined.fallbackProfile, document.fallbackProfile);
        fill(combined.fallbackPrivate, document.fallbackPrivate);
        fill(combined.fallbackAsk, document.fallbackAsk);
        fill(combined.unwrapLinks, document.unwrapLinks);
        fill(combined.removeTracking, document.removeTracking);
    }
    // Saves listeners a needless update when a file was touched without a change in what applies.
    if (combined == m_combined && problems == m_problems)
        return;
    for (const QString &problem : std::as_const(problems)) {
        // A problem already known from the last reading is not logged again, so a file that stays
        // broken does not fill the log.
        if (!m_problems.contains(problem))
            qCWarning(lcStorage).noquote()
                << QStringLiteral("Managed rules not used, the rest of Pathwick's rules still apply: %1").arg(problem);
    }
    // Both members are replaced before the signal, so that slots calling rules() or problems() see
    // the new state.
    m_combined = std::move(combined);
    m_problems = std::move(problems);
    Q_EMIT changed();
}

void ManagedRules::watch(Scheduler &scheduler)
{
    // A second call changes nothing; the first scheduler stays in use and must live as long as
    // reloads can be pending.
    if (m_watcher)
        return;
    m_scheduler = &scheduler;
    m_watcher = std::make_unique<QFileSystemWatcher>();
    watchPaths();
    const auto changedOnDisk = [this] {
        // Replacing the context object drops the reload that was waiting on it, so each change
        // restarts the wait: changes at 0, 100 and 150 ms give one reload at 350 ms.
        m_pendingReload = std::make_unique<QObject>();
        m_scheduler->after(kSettleTime, m_pendingReload.get(), [this] {
            m_pendingReload.reset();
            // Watches are renewed before reading, so that a change made during the reading is
            // still noticed.
            watchPaths();
            reload();
        });
    };
    connect(m_watcher.get(), &QFileSystemWatcher::fileChanged, this, changedOnDisk);
    connect(m_watcher.get(), &QFileSystemWatcher::directoryChanged, this, changedOnDisk);
}

void ManagedRules::watchPaths()
{
    // A tool that replaces the file by a rename ends the watch on the old one, and a folder made
    // later shows up in its parent: each level that exists is watched.
    for (const QString &folder : std::as_const(m_folders)) {
        const QString sub = QDir(folder).filePath(QFileInfo(relativePath).path());
        const QString file = QDir(folder).filePath(relativePath);
        for (const QString &path : {folder, sub}) {
            // Paths already watched are left out, as this runs again before every delayed reload.
            if (QFileInfo(path).isDir() && !m_watcher->directories().contains(path))
                m_watcher->addPath(path);
        }
        if (QFileInfo(file).isFile() && !m_watcher->files().contains(file))
            m_watcher->addPath(file);
    }
}
