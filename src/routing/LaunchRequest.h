#pragma once

#include <QString>

// One link to open in the application with a given bundle identifier.
struct LaunchRequest {
    QString linkText;
    QString bundleID;
    // The focus token that came with the link (a Wayland activation token or an X11 startup
    // id), or empty. It lets the browser come to the front, and it is good for one launch only.
    QString activationToken;
    // The profile to open the link in, as the rule names it; empty for the browser's default.
    QString profile{};
    bool privateWindow = false;
};
