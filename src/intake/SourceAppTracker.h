#pragma once

#include <QObject>
#include <QString>

#include <optional>

class RunningApplications;

// Remembers the application the user most recently brought to the front, other than this
// program, as a source candidate for links that arrive without a usable sender.
class SourceAppTracker : public QObject {
    Q_OBJECT
public:
    SourceAppTracker(RunningApplications &running, QString ownBundleID, QObject *parent = nullptr);

    // Registers once; later calls do nothing.
    void start();
    const std::optional<QString> &lastActiveBundleID() const { return m_lastActiveBundleID; }

private:
    void applicationActivated(const QString &bundleID);

    RunningApplications &m_running;
    QString m_ownBundleID;
    bool m_started = false;
    std::optional<QString> m_lastActiveBundleID;
};
