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

// Becomes the default browser through GIO, as the desktops' settings panels do (and through
// xdg-settings on KDE, for its own setting too); where GIO cannot, tries the commands in order
// and stops at the first that succeeds. Commands that report by exit status run asynchronously
// on the event loop; window-opening ones are started detached, so that they outlive this
// program. The defaults are read and written through xdg-settings (which knows
// each desktop's own place for the web browser) and GIO (the user's mimeapps.list).
class LinuxDesktopIntegration : public QObject, public DesktopIntegration {
    Q_OBJECT
public:
    static constexpr int kSetThroughGio = -2;

    explicit LinuxDesktopIntegration(QList<DesktopCommand> commands = defaultBrowserCommands(),
                                     QObject *parent = nullptr);

    void offerAsDefaultBrowser(std::function<void()> done) override;
    void readBrowserDefaults(std::function<void(const BrowserDefaults &)> done) override;
    void applyBrowserDefaults(const BrowserDefaults &defaults,
                              std::function<void(const QString &)> done) override;
    std::optional<QString> applicationName(const QString &desktopID) const override;

Q_SIGNALS:
    // After one offer: kSetThroughGio, the index of the command that succeeded, or -1 when none
    // did.
    void offerFinished(int succeeded);

private:
    void tryFrom(int index, std::function<void()> done);
    void finishOffer(int succeeded, const std::function<void()> &done);
    // Runs `program` on the event loop and hands `done` its exit code (-1 when it could not run
    // or crashed) and what it wrote; `done` is dropped when this object goes first.
    void run(const QString &program, const QStringList &arguments,
             std::function<void(int exitCode, const QString &out, const QString &err)> done);

    QList<DesktopCommand> m_commands;
};
