/*
 * Gathers Qt's log messages in one list for the whole process, because a Qt message handler is a
 * plain function without an object of its own. While a capture lives, messages go to that list and
 * not to the previous handler.
 */
#include "LogCapture.h"

#include <QMutex>

namespace {
QMutex g_lock;
QList<LogCapture::Entry> g_entries;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Messages can come from any thread, so each access to the list takes this lock.
    QMutexLocker locker(&g_lock);
    g_entries.append({type, QString::fromUtf8(context.category ? context.category : ""), message});
}
} // namespace

LogCapture::LogCapture()
{
    QMutexLocker locker(&g_lock);
    g_entries.clear();
    m_previous = qInstallMessageHandler(collect);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QList<LogCapture::Entry> LogCapture::entries(const QString &category) const
{
    QMutexLocker locker(&g_lock);
    QList<Entry> out;
    for (const Entry &entry : g_entries) {
        if (category.isEmpty() || entry.category == category)
            out.append(entry);
    }
    return out;
}

QStringList LogCapture::messages(const QString &category) const
{
    QStringList out;
    for (const Entry &entry : entries(category))
        out.append(entry.message);
    return out;
}
