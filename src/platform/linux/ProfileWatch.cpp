/*
 * Runs a loop between a file watcher, a single-shot timer and a pool task. A watcher signal
 * restarts the timer, its timeout calls read(), and the profiles listed on a pool thread are
 * queued back to the application's thread for comparison with m_known. Nothing is watched until
 * watch() has filled m_known and m_installs. The members have no lock, so the object must live in
 * the application's thread; the pool task works on a copy of the installs.
 */
#include "platform/linux/ProfileWatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QThreadPool>

namespace {

// The file a root's profiles are listed in, and the folders whose entries tell it came or went.
void pathsFor(const BrowserFamilies::Install &install, const QString &home, QSet<QString> &paths)
{
    for (const QString &file : BrowserFamilies::profileFiles(install)) {
        if (QFileInfo::exists(file))
            paths.insert(file);
        // The nearest folder there is, never above the home folder that every root is under.
        QString folder = QFileInfo(file).path();
        // With home /home/u and nothing below it, /home/u/a/b/list climbs from /home/u/a/b over
        // /home/u/a to /home/u and stops.
        while (!QFileInfo(folder).isDir() && folder.startsWith(home + u'/'))
            folder = QFileInfo(folder).path();
        // Also leaves out a folder outside home, where the loop stops at once. The added '/' keeps
        // /home/u2 from passing as below /home/u.
        if (QFileInfo(folder).isDir() && (folder == home || folder.startsWith(home + u'/')))
            paths.insert(folder);
    }
}

} // namespace

ProfileWatch::ProfileWatch(BrowserFamilies::Homes homes, std::chrono::milliseconds quiet, QObject *parent)
    : QObject(parent), m_homes(std::move(homes))
{
    // A trailing slash would make the prefix in pathsFor "/home/u//", which matches no clean path.
    m_homes.home = QDir::cleanPath(m_homes.home);
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    // Starting a running timer begins its interval again, so a burst ends in one timeout.
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_quiet, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_quiet, qOverload<>(&QTimer::start));
    connect(&m_quiet, &QTimer::timeout, this, &ProfileWatch::read);
}

ProfileWatch::~ProfileWatch() = default;

void ProfileWatch::watch(Known known)
{
    m_known = std::move(known);
    m_installs.clear();
    for (auto it = m_known.cbegin(); it != m_known.cend(); ++it) {
        if (const std::optional<BrowserFamilies::Install> install = BrowserFamilies::installOf(it.key(), m_homes))
            m_installs.insert(it.key(), *install);
    }
    arm();
}

QStringList ProfileWatch::watchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}

void ProfileWatch::arm()
{
    QSet<QString> wanted;
    for (const BrowserFamilies::Install &install : std::as_const(m_installs))
        pathsFor(install, m_homes.home, wanted);
    const QStringList watched = watchedPaths();
    QStringList gone;
    for (const QString &path : watched) {
        // remove() does two jobs: it tells whether a watched path is still wanted, and leaves in
        // `wanted` only the paths yet to be added.
        if (!wanted.remove(path))
            gone << path;
    }
    if (!gone.isEmpty())
        m_watcher.removePaths(gone);
    // A file replaced by a rename is no longer watched though its path is listed: watched anew.
    for (const QString &path : watched) {
        if (!gone.contains(path) && QFileInfo(path).isFile()) {
            // Removed first, because the watcher does not add a path it already lists.
            m_watcher.removePath(path);
            wanted.insert(path);
        }
    }
    if (!wanted.isEmpty())
        m_watcher.addPaths(QStringList(wanted.cbegin(), wanted.cend()));
}

void ProfileWatch::read()
{
    // One reading at a time; changes meanwhile are read again after it.
    if (m_reading) {
        // One flag stands for however many changes arrive during a reading.
        m_readAgain = true;
        return;
    }
    m_reading = true;
    // Armed before the reading starts, so that a change made while the files are being read still
    // raises a signal.
    arm();
    QPointer<ProfileWatch> self(this);
    QThreadPool::globalInstance()->start([self, installs = m_installs] {
        Known found;
        for (auto it = installs.cbegin(); it != installs.cend(); ++it) {
            // Makes the entry even when no profile is found, so a browser that lost all of them
            // compares as an empty list.
            QList<BrowserProfile> &profiles = found[it.key()];
            for (const BrowserFamilies::Profile &profile : BrowserFamilies::profilesOf(*it))
                profiles << profile.profile;
        }
        // The application is the context because this object may be gone by now; `self` is looked
        // at only in the queued call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, found = std::move(found)] {
                if (!self)
                    return;
                self->m_reading = false;
                bool differs = false;
                for (auto it = found.cbegin(); it != found.cend(); ++it) {
                    // watch() may have dropped this browser while the task ran; its result is then
                    // ignored.
                    if (self->m_installs.contains(it.key()) && self->m_known.value(it.key()) != *it) {
                        self->m_known[it.key()] = *it;
                        differs = true;
                    }
                }
                // Goes through the quiet timer again instead of reading at once, since the burst
                // may not be over.
                if (std::exchange(self->m_readAgain, false))
                    self->m_quiet.start();
                // Told after the loop, so a slot that calls watch() replaces m_known only when the
                // comparison is finished.
                if (differs)
                    Q_EMIT self->changed();
                Q_EMIT self->readingDone();
            },
            Qt::QueuedConnection);
    });
}
