#include "platform/linux/ProcessAppResolver.h"

#include "platform/linux/OutsideFiles.h"
#include "platform/linux/ProcTexts.h"
#include "platform/linux/SystemdUnits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

#include <functional>


namespace {

// Records are small; a process could make its /.flatpak-info anything, so reads stop here.
constexpr qsizetype kSmallRecord = OutsideFiles::kProcRecord;
constexpr qsizetype kEnvironRecord = OutsideFiles::kProcEnviron;

bool isLinkHelper(const QString &id)
{
    static const QSet<QString> helpers{
        QStringLiteral("gio"),  QStringLiteral("gio-launch-desktop"), QStringLiteral("xdg-open"),
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("dash"),
        QStringLiteral("zsh"),  QStringLiteral("fish"), QStringLiteral("ksh"),
        QStringLiteral("mksh"), QStringLiteral("csh"),  QStringLiteral("tcsh"),
    };
    return helpers.contains(id);
}

} // namespace

ProcessAppResolver::ProcessAppResolver(QString procRoot, qint64 ownPid, QString ownBundleID,
                                       QStringList applicationFolders)
    : m_procRoot(std::move(procRoot)), m_ownPid(ownPid), m_ownBundleID(std::move(ownBundleID)),
      m_applicationFolders(std::move(applicationFolders))
{
}

std::optional<QString> ProcessAppResolver::launchedDesktopID(qint64 pid) const
{
    const std::optional<QByteArray> file =
        ProcTexts::launchedDesktopFile(readRecord(pid, "environ", kEnvironRecord), pid);
    if (!file)
        return std::nullopt;
    // A routing choice, not a boundary: a process claiming to be an application must at least
    // name an installed one.
    const QString path = QDir::cleanPath(QFile::decodeName(*file));
    const bool installed = std::any_of(m_applicationFolders.begin(), m_applicationFolders.end(), [&](const QString &folder) {
        return path.startsWith(QDir::cleanPath(folder) + u'/');
    });
    if (!installed || !QFileInfo(path).isFile())
        return std::nullopt;
    return ProcTexts::desktopFileID(QFile::encodeName(path));
}

namespace {

// More would be a fork bomb's worth of senders; past it the memories start again.
constexpr qsizetype kMaxRemembered = 512;

template <typename Memory, typename Key>
auto recall(const Memory &memory, const Key &key, std::chrono::steady_clock::time_point now, std::chrono::seconds lifetime)
    -> const decltype(memory.constFind(key)->value) *
{
    const auto found = memory.constFind(key);
    if (found == memory.constEnd() || now - found->at > lifetime)
        return nullptr;
    return &found->value;
}

template <typename Memory, typename Key, typename Value>
void remember(Memory &memory, const Key &key, Value value, std::chrono::steady_clock::time_point now,
              std::chrono::seconds lifetime)
{
    if (memory.size() >= kMaxRemembered) {
        memory.removeIf([&](const auto &entry) { return now - entry.value().at > lifetime; });
        if (memory.size() >= kMaxRemembered)
            memory.clear();
    }
    memory.insert(key, {std::move(value), now});
}

} // namespace

ProcessAncestry ProcessAppResolver::ancestryOf(qint64 pid) const
{
    ProcessAncestry ancestry;
    const auto now = std::chrono::steady_clock::now();
    for (int step = 0; step <= kMaxAncestors && pid > 1; ++step) {
        const std::optional<ProcTexts::Stat> stat = ProcTexts::processStat(readRecord(pid, "stat", kSmallRecord));
        ancestry.processes.append({pid, stat ? stat->startTime : 0});
        if (pid == m_ownPid || !stat || stat->parentPid == pid)
            break;
        if (step == 0 && stat->startTime != 0) {
            const QMutexLocker lock(&m_memories->lock);
            if (const ProcessAncestry *known = recall(m_memories->ancestries, Key{pid, stat->startTime}, now, kRemember))
                return *known;
        }
        pid = stat->parentPid;
    }
    if (!ancestry.isEmpty() && ancestry.processes.first().startTime != 0) {
        const QMutexLocker lock(&m_memories->lock);
        const ProcessAncestry::Process &sender = ancestry.processes.first();
        remember(m_memories->ancestries, Key{sender.pid, sender.startTime}, ancestry, now, kRemember);
    }
    return ancestry;
}

std::optional<QString> ProcessAppResolver::bundleIDFor(const ProcessAncestry &ancestry) const
{
    const auto now = std::chrono::steady_clock::now();
    for (const ProcessAncestry::Process &process : ancestry.processes) {
        if (process.pid == m_ownPid)
            return m_ownBundleID;
        std::optional<QString> id;
        const Key key{process.pid, process.startTime};
        bool known = false;
        if (process.startTime != 0) {
            const QMutexLocker lock(&m_memories->lock);
            if (const std::optional<QString> *records = recall(m_memories->records, key, now, kRemember)) {
                id = *records;
                known = true;
            }
        }
        if (!known) {
            id = ownRecordsID(process.pid);
            if (process.startTime != 0) {
                const QMutexLocker lock(&m_memories->lock);
                remember(m_memories->records, key, id, now, kRemember);
            }
        }
        if (id && !isLinkHelper(*id))
            return id;
    }
    return std::nullopt;
}

QSet<QString> ProcessAppResolver::runningBundleIDs() const
{
    QSet<QString> running;
    const QStringList entries = QDir(m_procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || pid <= 1 || pid == m_ownPid)
            continue;
        if (std::optional<QString> id = ownRecordsID(pid); id && !isLinkHelper(*id))
            running.insert(*id);
    }
    return running;
}

std::optional<QString> ProcessAppResolver::ownRecordsID(qint64 pid) const
{
    const QByteArray cgroup = readRecord(pid, "cgroup", kSmallRecord);
    const std::function<std::optional<QString>()> records[] = {
        // The variables name the process itself when their pid matches, which makes them the
        // most precise record: an application started by another one stays in that one's cgroup.
        [&] { return launchedDesktopID(pid); },
        [&] { return SystemdUnits::idFromCgroup(cgroup, SystemdUnits::appIDFromUnitName); },
        [&] { return ProcTexts::flatpakAppID(readRecord(pid, "root/.flatpak-info", kSmallRecord)); },
        [&] { return SystemdUnits::idFromCgroup(cgroup, SystemdUnits::snapIDFromUnitName); },
    };
    for (const auto &record : records) {
        // Records that name this program on another process were inherited from it: that
        // process is one it started, such as a browser opened through gio.
        if (std::optional<QString> id = record(); id && *id != m_ownBundleID)
            return id;
    }
    return std::nullopt;
}

QByteArray ProcessAppResolver::readRecord(qint64 pid, const char *relativePath, qsizetype limit) const
{
    // A sandbox's /.flatpak-info could be a FIFO, a device or anything large: the one bounded
    // reader refuses those, and a record that is gone (the process ended) reads as empty.
    return OutsideFiles::read(m_procRoot + u'/' + QString::number(pid) + u'/' + QLatin1String(relativePath), limit)
        .value_or(QByteArray());
}

QString ProcessAppResolver::executableOf(qint64 pid) const
{
    if (pid <= 0)
        return {};
    return QFile::symLinkTarget(m_procRoot + u'/' + QString::number(pid) + QStringLiteral("/exe"));
}
