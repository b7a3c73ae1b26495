/*
 * Holds a list of installed applications that a background scan fills. A refresh queues the scan
 * on the global thread pool, then posts the result back to the object's own thread, where it
 * replaces the list and the signal goes out.
 */
#include "system/InstalledAppDetector.h"

#include "platform/Workspace.h"

#include <QPointer>
#include <QThreadPool>

InstalledAppDetector &InstalledAppDetector::shared()
{
    static InstalledAppDetector instance(systemWorkspace());
    return instance;
}

InstalledAppDetector::InstalledAppDetector(const Workspace &workspace, QObject *parent)
    : QObject(parent), m_workspace(workspace)
{
}

InstalledAppDetector::~InstalledAppDetector() = default;

void InstalledAppDetector::setApps(QList<AppInfo> apps)
{
    // The new list is in place before the signal, so a slot that reads apps() sees it.
    m_apps = std::move(apps);
    Q_EMIT appsChanged();
}

void InstalledAppDetector::refresh()
{
    QPointer<InstalledAppDetector> self(this);
    QThreadPool::globalInstance()->start([self] {
        if (!self)
            return;
        QList<AppInfo> found = self->scan();
        QMetaObject::invokeMethod(
            self.data(), [self, found = std::move(found)]() mutable {
                if (self)
                    self->setApps(std::move(found));
            },
            Qt::QueuedConnection);
    });
}

QList<AppInfo> InstalledAppDetector::scan() const
{
    // Filled in by the detection work.
    return {};
}
