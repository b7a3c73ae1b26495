#pragma once

#include <QString>

#include <functional>

// Desktop notifications, the one way to tell a user something when no window of the program is
// open and the desktop may show no tray.
class Notifications {
public:
    virtual ~Notifications() = default;

    // Shows `summary` and `body`. With a non-empty `actionLabel` the notification carries one
    // button; pressing it calls `onAction` on the main thread. A session without a notification
    // service shows nothing.
    virtual void notify(const QString &summary, const QString &body, const QString &actionLabel,
                        std::function<void()> onAction) = 0;
};
