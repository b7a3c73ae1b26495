#include "platform/linux/LinuxDesktopIntegration.h"

#include <QPointer>
#include <QProcess>

QList<DesktopCommand> defaultBrowserCommands()
{
    using Success = DesktopCommand::Success;
    return {
        {QStringLiteral("xdg-settings"),
         {QStringLiteral("set"), QStringLiteral("default-web-browser"),
          QStringLiteral("com.zorvet.Pathwick.desktop")},
         Success::exitStatusZero},
        {QStringLiteral("gnome-control-center"), {QStringLiteral("default-apps")}, Success::started},
        {QStringLiteral("systemsettings"), {QStringLiteral("kcm_componentchooser")},
         Success::started},
    };
}

LinuxDesktopIntegration::LinuxDesktopIntegration(QList<DesktopCommand> commands, QObject *parent)
    : QObject(parent), m_commands(std::move(commands))
{
}

void LinuxDesktopIntegration::offerAsDefaultBrowser()
{
    tryFrom(0);
}

void LinuxDesktopIntegration::tryFrom(int index)
{
    for (; index < m_commands.size(); ++index) {
        const DesktopCommand &command = m_commands.at(index);
        if (command.success == DesktopCommand::Success::started) {
            if (QProcess::startDetached(command.program, command.arguments)) {
                Q_EMIT offerFinished(index);
                return;
            }
            continue;
        }
        auto *process = new QProcess(this);
        process->setProgram(command.program);
        process->setArguments(command.arguments);
        process->setStandardInputFile(QProcess::nullDevice());
        process->setStandardOutputFile(QProcess::nullDevice());
        process->setStandardErrorFile(QProcess::nullDevice());
        QPointer<LinuxDesktopIntegration> self(this);
        // Exactly one of the two fires for a process: finished once it ran, errorOccurred
        // (FailedToStart) when it never did.
        connect(process, &QProcess::finished, this,
                [self, process, index](int exitCode, QProcess::ExitStatus status) {
                    process->deleteLater();
                    if (!self)
                        return;
                    if (status == QProcess::NormalExit && exitCode == 0)
                        Q_EMIT self->offerFinished(index);
                    else
                        self->tryFrom(index + 1);
                });
        connect(process, &QProcess::errorOccurred, this,
                [self, process, index](QProcess::ProcessError error) {
                    if (error != QProcess::FailedToStart)
                        return;
                    process->deleteLater();
                    if (self)
                        self->tryFrom(index + 1);
                });
        process->start();
        return;
    }
    Q_EMIT offerFinished(-1);
}
