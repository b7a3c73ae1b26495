/*
 * Each new event replaces the last, and its UTC time is set before listeners hear.
 */
#include "routing/InterceptDebugStore.h"

InterceptDebugStore::InterceptDebugStore(QObject *parent) : QObject(parent) {}

void InterceptDebugStore::setLastEvent(InterceptDebugEvent event)
{
    m_lastEvent = std::move(event);
    m_lastEventTime = QDateTime::currentDateTimeUtc();
    Q_EMIT lastEventChanged();
}
