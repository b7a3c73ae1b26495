#pragma once

#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"

#include <QList>

#include <optional>

// Opens nothing and records every link it is given, with what the debug store held at that
// moment when it is given one.
class RecordingLauncher : public Launcher {
public:
    struct Launch {
        QString link;
        QString bundleID;
        std::optional<InterceptDebugEvent> eventAtLaunch;
    };

    explicit RecordingLauncher(const InterceptDebugStore *debug = nullptr) : m_debug(debug) {}

    void open(const QString &link, const QString &bundleID) override
    {
        launches.append({link, bundleID, m_debug ? m_debug->lastEvent() : std::nullopt});
    }

    QList<Launch> launches;

private:
    const InterceptDebugStore *m_debug;
};
