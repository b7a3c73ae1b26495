#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <memory>

// Tells when applications are installed or removed: GIO's GAppInfoMonitor, on a thread and GLib
// main context of its own, so that neither its file monitors nor the listing that arms them
// again after each change run on the thread that routes links. A burst of changes (a package
// brings dozens of entries) is told once, `quiet` after the last of them.
class AppInfoMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultQuiet{300};

    explicit AppInfoMonitor(std::chrono::milliseconds quiet = defaultQuiet, QObject *parent = nullptr);
    ~AppInfoMonitor() override;

Q_SIGNALS:
    // On the thread the monitor was made on.
    void changed();

private:
    class Worker;
    struct Link;
    QTimer m_quiet;
    // What the worker reaches this object through, on this object's thread only.
    std::shared_ptr<Link> m_link;
    Worker *m_worker;
};
