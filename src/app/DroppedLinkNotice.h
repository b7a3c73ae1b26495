#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class Notifications;
class RulesEngine;

// Tells the user of every link that no rule caught while no fallback browser is set, and of every
// link whose browser (the fallback, or a rule's with no fallback to stand in) is not installed:
// a warning in the log, and a desktop notification whose button opens the settings window. The tray's short
// warning is easy to miss, and many sessions have no tray at all.
class DroppedLinkNotice : public QObject {
    Q_OBJECT
public:
    // `chooseBrowser` opens the settings window; empty where there is none (no display), and the
    // notification then has no button.
    DroppedLinkNotice(RulesEngine &engine, Notifications &notifications, std::function<void()> chooseBrowser,
                      QObject *parent = nullptr);

    // The notification's title: the link's host, or the whole link when it has none.
    static QString summary(const QUrl &link);

private:
    void linkDropped(const QUrl &link);
    void browserMissing(const QUrl &link, const QString &missingBrowserID);
    void notify(const QUrl &link, const QString &body);

    Notifications &m_notifications;
    std::function<void()> m_chooseBrowser;
};
