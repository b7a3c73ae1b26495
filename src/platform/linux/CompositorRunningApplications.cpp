/*
 * Resolves each focus report to an application id, process first and window ids second, and keeps
 * the result as the application in front.
 */
#include "platform/linux/CompositorRunningApplications.h"

#include "platform/linux/AppIDText.h"

CompositorRunningApplications::CompositorRunningApplications(ProcessAppResolver resolver,
                                                             IsApplication isApplication, QObject *parent)
    : ProcessRunningApplications(std::move(resolver), parent), m_isApplication(std::move(isApplication))
{
}

std::optional<QString> applicationOfWindow(const RunningApplications &processes, const IsApplication &isApplication,
                                           qint64 pid, const QStringList &ids)
{
    if (pid > 0) {
        if (std::optional<QString> id = processes.bundleIDForProcess(pid))
            return id;
    }
    for (QString named : ids) {
        // Chops a copy, so the caller's list stays as it was: "org.example.App.desktop" is looked
        // up as "org.example.App".
        if (named.endsWith(QLatin1String(".desktop")))
            named.chop(8);
        const std::optional<QString> appID = appIDFromBytes(named.toUtf8());
        // Without a predicate no id is accepted; calling an empty std::function would throw.
        if (appID && isApplication && isApplication(*appID))
            return appID;
    }
    return std::nullopt;
}

void CompositorRunningApplications::windowFocused(qint64 pid, const QStringList &ids)
{
    std::optional<QString> id = applicationOfWindow(*this, m_isApplication, pid, ids);
    if (id == m_front)
        return;
    // Stored before the signal, so a slot that asks for the frontmost application gets the new
    // one. An unknown window clears it silently, so going back to the earlier application signals
    // again.
    m_front = id;
    if (id)
        Q_EMIT applicationActivated(*id);
}
