/*
 * Keeps the list of browsers and renews it in the background: `refresh` runs `detect` on a pool
 * thread, then hands the result to `setBrowsers`, which stores and announces it.
 */
#include "system/BrowserDetector.h"

#include "platform/Workspace.h"

#include <QPointer>
#include <QThreadPool>

BrowserDetector &BrowserDetector::shared()
{
    static BrowserDetector instance(systemWorkspace());
    return instance;
}

BrowserDetector::BrowserDetector(const Workspace &workspace, QObject *parent)
    : QObject(parent), m_workspace(workspace)
{
}

BrowserDetector::~BrowserDetector() = default;

void BrowserDetector::setBrowsers(QList<BrowserInfo> browsers)
{
    m_browsers = std::move(browsers);
    Q_EMIT browsersChanged();
}

void BrowserDetector::refresh()
{
    QPointer<BrowserDetector> self(this);
    QThreadPool::globalInstance()->start([self] {
        if (!self)
            return;
        QList<BrowserInfo> found = self->detect();
        // Queued to the detector's own thread, because `setBrowsers` changes `m_browsers` without
        // a lock and emits its signal from there.
        QMetaObject::invokeMethod(
            self.data(), [self, found = std::move(found)]() mutable {
                // The detector may be gone by the time the result arrives; it is then dropped.
                if (self)
                    self->setBrowsers(std::move(found));
            },
            Qt::QueuedConnection);
    });
}

QList<BrowserInfo> BrowserDetector::detect() const
{
    // Filled in by the detection work.
    return {};
}
