#pragma once

#include "platform/BrowserProfiles.h"
#include "platform/linux/BrowserFamilies.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>

// Tells when a browser's own files list other profiles than Pathwick shows for it: a profile made
// in the browser while Pathwick runs is no application change, so nothing else would bring it.
// Watches each known install's profiles.ini or "Local State", and the nearest folder that exists
// on the way to it (a browser started for the first time makes its folders; Chromium writes its
// file anew and renames it over the old one). A burst of changes is read once, `quiet` after the
// last of them, off the main thread and through the bounded reader: Chromium rewrites its file
// for much else besides profiles, and only a change in the profiles is told.
class ProfileWatch : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultQuiet{300};
    // The profiles shown now, by browser id.
    using Known = QHash<QString, QList<BrowserProfile>>;

    explicit ProfileWatch(BrowserFamilies::Homes homes, std::chrono::milliseconds quiet = defaultQuiet,
                          QObject *parent = nullptr);
    ~ProfileWatch() override;

    // From now on watches the browsers of `known` that Pathwick knows the profiles of, against
    // what `known` says of them.
    void watch(Known known);
    // The paths watched now, for tests.
    QStringList watchedPaths() const;

Q_SIGNALS:
    // Once for each reading that differs from what is known; until `watch` tells the new state,
    // the same difference is not told again.
    void changed();
    // A reading has been compared with what is known, whatever it found.
    void readingDone();

private:
    void arm();
    void read();

    BrowserFamilies::Homes m_homes;
    Known m_known;
    QHash<QString, BrowserFamilies::Install> m_installs;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
    bool m_reading = false;
    bool m_readAgain = false;
};
