#pragma once

#include "platform/linux/ProcessRunningApplications.h"

#include <QStringList>

#include <functional>

// Whether `id` is an installed application's id.
using IsApplication = std::function<bool(const QString &id)>;

// The application of a window of process `pid` (0 when unknown) that its compositor calls by
// `ids`, most telling first: the process's application, or else the first id that names an
// installed application (a process that maps to nothing: a Flatpak's, one started without a
// launcher). A trailing ".desktop" is not part of an id.
std::optional<QString> applicationOfWindow(const RunningApplications &processes, const IsApplication &isApplication,
                                           qint64 pid, const QStringList &ids);

// The application in front as a compositor reports its focused window to this program: the
// window's process, and the application ids the compositor names it by (applicationOfWindow).
class CompositorRunningApplications : public ProcessRunningApplications {
    Q_OBJECT
public:
    CompositorRunningApplications(ProcessAppResolver resolver, IsApplication isApplication, QObject *parent = nullptr);

    // The window the compositor last reported, as an application.
    std::optional<QString> frontmostBundleID() const override { return m_front; }

protected:
    // The compositor says this window has the focus now; emits applicationActivated when that
    // changes the application in front.
    void windowFocused(qint64 pid, const QStringList &ids);

private:
    IsApplication m_isApplication;
    std::optional<QString> m_front;
};
