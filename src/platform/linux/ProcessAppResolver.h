#pragma once

#include "platform/ProcessAncestry.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

// Which application a process belongs to, read from a /proc tree (the real one, or a fixture).
//
// A process maps to an application through, in order: GIO_LAUNCHED_DESKTOP_FILE in its
// environment when GIO_LAUNCHED_DESKTOP_FILE_PID names the process itself; the systemd
// application unit of its cgroup; its Flatpak sandbox's /.flatpak-info; a Snap unit. A process
// that maps to nothing, or only to a helper that opens links for others (gio, xdg-open, a
// shell), stands for its parent, up to a bound and never past pid 1.
class ProcessAppResolver {
public:
    // `ownPid` is this program's process: it maps to `ownBundleID`. Processes it starts inherit
    // its systemd unit and launch variables, so records naming this program say nothing about
    // any other process. Any process can set the launch variables to anything: they count only
    // when they name a desktop file that is there, in one of `applicationFolders`.
    ProcessAppResolver(QString procRoot, qint64 ownPid, QString ownBundleID, QStringList applicationFolders);

    std::optional<QString> bundleIDForProcess(qint64 pid) const { return bundleIDFor(ancestryOf(pid)); }
    // Process `pid` and its parents, up to this program, pid 1 or kMaxAncestors parents. One
    // record per process tells its parent and start time; the ancestry of a process seen within
    // kRemember is the one found then.
    ProcessAncestry ancestryOf(qint64 pid) const;
    // The application of the first process of `ancestry` that names one, helpers standing for
    // their parents. What a process's records say is remembered for kRemember by its pid and
    // start time: the records of a terminal or a browser that sends many links are read once.
    std::optional<QString> bundleIDFor(const ProcessAncestry &ancestry) const;
    // The program file process `pid` runs (its exe link), or empty when /proc does not tell.
    QString executableOf(qint64 pid) const;
    // Every application that some process's own records name, never this program: a process
    // that names none is one of its parent's, which is counted by its own records.
    QSet<QString> runningBundleIDs() const;

    // How many parents the walk visits at most: more than any chain of helpers between an
    // application and the bus.
    static constexpr int kMaxAncestors = 16;
    // Long enough for a burst of links from one place, short enough that a process moved to
    // another unit is soon seen there.
    static constexpr std::chrono::seconds kRemember{30};

private:
    std::optional<QString> ownRecordsID(qint64 pid) const;
    std::optional<QString> launchedDesktopID(qint64 pid) const;
    QByteArray readRecord(qint64 pid, const char *relativePath, qsizetype limit) const;

    QString m_procRoot;
    qint64 m_ownPid;
    QString m_ownBundleID;
    QStringList m_applicationFolders;

    using Key = std::pair<qint64, quint64>; // pid, start time
    template <typename Value>
    struct Remembered {
        Value value;
        std::chrono::steady_clock::time_point at;
    };
    template <typename Value>
    using Memory = QHash<Key, Remembered<Value>>;
    struct Memories {
        // Asked from the main thread and from the window system's, possibly at once.
        QMutex lock;
        Memory<ProcessAncestry> ancestries;
        Memory<std::optional<QString>> records;
    };
    // Shared by copies, which read the same /proc.
    std::shared_ptr<Memories> m_memories = std::make_shared<Memories>();
};
