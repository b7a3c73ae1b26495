#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// How the most recent link was routed.
struct InterceptDebugEvent {
    QString url; // as the rules saw it and a browser got it (an application may get its own form)
    QStringList sourceAppIDs;
    QString decision;
    QString arrivedURL = {}; // as it reached the program, before any rewriting
    // The browser and profile it was opened in; empty when it went to none (the chooser, or
    // nowhere).
    QString targetBundleID = {};
    QString targetProfile = {};
    // The chooser was asked to pick one.
    bool asked = false;

    friend bool operator==(const InterceptDebugEvent &, const InterceptDebugEvent &) = default;
};

// Holds the last routing decision for the panel's debug section. Never stored on disk.
class InterceptDebugStore : public QObject {
    Q_OBJECT
public:
    explicit InterceptDebugStore(QObject *parent = nullptr);

    const std::optional<InterceptDebugEvent> &lastEvent() const { return m_lastEvent; }
    // When the last event was recorded.
    const QDateTime &lastEventTime() const { return m_lastEventTime; }
    void setLastEvent(InterceptDebugEvent event);

Q_SIGNALS:
    void lastEventChanged();

private:
    std::optional<InterceptDebugEvent> m_lastEvent;
    QDateTime m_lastEventTime;
};
