#include "detectors/Detector.h"

#include "platform/Workspace.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

Detector::Detector(const Workspace &workspace, Scan scan, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_scan(scan)
{
}

Detector::~Detector() = default;

void Detector::setRecords(QList<AppRecord> records)
{
    m_records = std::move(records);
    Q_EMIT recordsChanged();
}

bool Detector::isInstalled(const QString &id) const
{
    for (const AppRecord &record : m_records) {
        if (record.id == id)
            return true;
    }
    // Asked as rows are drawn; a lookup that does not answer in time marks nothing.
    if (m_installedCheck)
        return m_installedCheck(id).value_or(true);
    return m_workspace.applicationLocation(id).has_value();
}

void Detector::refresh()
{
    QPointer<Detector> self(this);
    // The scan must not touch the detector, which the main thread may destroy meanwhile.
    QThreadPool::globalInstance()->start([self, scan = m_scan, workspace = &m_workspace] {
        if (!self)
            return;
        QList<AppRecord> found = scan(*workspace);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, found = std::move(found)]() mutable {
                if (self)
                    self->setRecords(std::move(found));
            },
            Qt::QueuedConnection);
    });
}

QList<AppRecord> Detector::scanNow() const
{
    return m_scan(m_workspace);
}
