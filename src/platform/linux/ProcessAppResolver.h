#pragma once

#include <QString>
#include <QStringList>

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

    std::optional<QString> bundleIDForProcess(qint64 pid) const;
    // The program file process `pid` runs (its exe link), or empty when /proc does not tell.
    QString executableOf(qint64 pid) const;

    // How many parents the walk visits at most: more than any chain of helpers between an
    // application and the bus.
    static constexpr int kMaxAncestors = 16;

private:
    std::optional<QString> ownRecordsID(qint64 pid) const;
    std::optional<QString> launchedDesktopID(qint64 pid) const;
    QByteArray readRecord(qint64 pid, const char *relativePath, qsizetype limit) const;

    QString m_procRoot;
    qint64 m_ownPid;
    QString m_ownBundleID;
    QStringList m_applicationFolders;
};
