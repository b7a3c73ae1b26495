#pragma once

#include "platform/Workspace.h"

// A workspace that knows no applications, for detectors that are only ever handed their lists.
class NoWorkspace : public Workspace {
public:
    std::optional<QString> applicationLocation(const QString &) const override { return std::nullopt; }
};
