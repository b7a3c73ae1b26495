#pragma once

#include <QString>

// Hands one link to the application with a given bundle identifier. The engine's only way out.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual void open(const QString &linkText, const QString &bundleID) = 0;
};
