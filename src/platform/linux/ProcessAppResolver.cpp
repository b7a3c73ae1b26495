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

std::optional<QString> ProcessAppResolver::bundleIDForProcess(qint64 pid) const
{
    for (int step = 0; step <= kMaxAncestors && pid > 1; ++step) {
        if (pid == m_ownPid)
            return m_ownBundleID;
        if (std::optional<QString> id = ownRecordsID(pid); id && !isLinkHelper(*id))
            return id;
        const std::optional<qint64> parent =
            ProcTexts::parentPid(readRecord(pid, "status", kSmallRecord));
        if (!parent || *parent == pid)
            break;
        pid = *parent;
    }
    return std::nullopt;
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
