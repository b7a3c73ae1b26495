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
        QString activationToken;
        std::optional<InterceptDebugEvent> eventAtLaunch;
        QString profile;
        bool privateWindow = false;
    };

    explicit RecordingLauncher(const InterceptDebugStore *debug = nullptr) : m_debug(debug) {}

    void open(const LaunchRequest &request) override
    {
        launches.append({request.linkText, request.bundleID, request.activationToken,
                         m_debug ? m_debug->lastEvent() : std::nullopt, request.profile,
                         request.privateWindow});
    }

    QList<Launch> launches;

private:
    const InterceptDebugStore *m_debug;
};
