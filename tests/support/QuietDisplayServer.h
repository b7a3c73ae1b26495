#pragma once

#include "platform/DisplayServer.h"

// A display server that holds no key, knows no pointer and hands out no tokens: for windows
// shown in a test that is about what they show, not where or how they come to the front.
struct QuietDisplayServer : DisplayServer {
    bool shiftHeld() const override { return false; }
    bool knowsPointerPosition() const override { return false; }
    bool placesWindowsItself() const override { return false; }
    void activate(QWindow &, const QString &) override {}
    QString launchToken(QWindow &, quint32) override { return {}; }
};
