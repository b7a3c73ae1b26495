#pragma once

#include "routing/Rule.h"
#include "support/DesktopSession.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// A private desktop session for timing how links reach a browser. Its browser is as cheap as a
// process can be (one shell builtin writes the link it got), and inotify reports the moment it
// ran, so that the figures show the hand-off and not the fake browser. Pathwick sends the
// session's links to that browser through a rule, as it would in daily use.
class HandoffSession {
public:
    static inline const QString kBrowser = QStringLiteral("org.example.Quick");
    // A browser that notes when its main() ran (bench/QuickBrowser.cpp), for links with /noted/.
    static inline const QString kNotedBrowser = QStringLiteral("org.example.Noted");

    // Throws std::runtime_error when the session cannot be set up.
    HandoffSession();
    ~HandoffSession();
    HandoffSession(const HandoffSession &) = delete;
    HandoffSession &operator=(const HandoffSession &) = delete;

    DesktopSession &desktop() { return m_desktop; }
    // The folder the noted browser writes to; see takeNotedStart().
    QString notedRecords() const { return m_notedRecords; }

    // Writes the settings again with `ahead` before the session's own rules.
    void writeRules(const QList<Rule> &ahead);
    // Makes the browser itself the default handler of web links (true), or Pathwick (false).
    void setDirectDefault(bool direct);
    // Runs `gio open url` and returns the seconds from its start until the browser has
    // written the link. Throws when the link does not arrive intact within ten seconds.
    double timeOpen(const QString &url);
    // The same with `xdg-open url` on a desktop it does not know, where it runs the default
    // entry's own command: the browser's, or the one of Pathwick's entry.
    double timeXdgOpen(const QString &url);
    // Ends the running Pathwick and waits until its bus name is free.
    void stopService();

private:
    double timeCommand(const QStringList &command, const QString &url, const std::vector<QByteArray> &environment);
    void drainLog();

    DesktopSession m_desktop;
    QString m_records;
    QString m_notedRecords;
    int m_inotify = -1;
    std::vector<QByteArray> m_environment;
    std::vector<QByteArray> m_xdgOpenEnvironment;
};

// In megabytes of 10^6 bytes.
struct ProcessMemory {
    double rss = 0;
    std::optional<double> pss; // when the kernel offers smaps_rollup
};
std::optional<ProcessMemory> processMemory(qint64 pid);

double median(std::vector<double> values);

// The monotonic nanoseconds at which the noted browser's main() ran with `link`, once its record
// is in `records`; the record is removed.
std::optional<qint64> takeNotedStart(const QString &records, const QString &link);
