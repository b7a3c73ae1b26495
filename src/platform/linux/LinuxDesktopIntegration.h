#pragma once

#include "platform/DesktopIntegration.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One way of becoming the default browser, tried as a separate process with an argument list.
struct DesktopCommand {
    enum class Success {
        exitStatusZero, // the command does the job and says so by its exit status
        started,        // the command opens a window where the user does the job
    };
    QString program;
    QStringList arguments;
    Success success;
};

// xdg-settings, then GNOME's and KDE's default-applications pages.
QList<DesktopCommand> defaultBrowserCommands();

// Tries the commands in order and stops at the first that succeeds. Commands that report by exit
// status run asynchronously on the event loop; window-opening ones are started detached, so that
// they outlive this program.
class LinuxDesktopIntegration : public QObject, public DesktopIntegration {
    Q_OBJECT
public:
    explicit LinuxDesktopIntegration(QList<DesktopCommand> commands = defaultBrowserCommands(),
                                     QObject *parent = nullptr);

    void offerAsDefaultBrowser() override;

Q_SIGNALS:
    // After one offer: the index of the command that succeeded, or -1 when none did.
    void offerFinished(int succeeded);

private:
    void tryFrom(int index);

    QList<DesktopCommand> m_commands;
};
