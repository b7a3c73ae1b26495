#include "platform/linux/JournalLog.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <syslog.h>

#define SD_JOURNAL_SUPPRESS_LOCATION
#include <systemd/sd-journal.h>

namespace {

int priorityOf(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg: return LOG_DEBUG;
    case QtInfoMsg: return LOG_INFO;
    case QtWarningMsg: return LOG_WARNING;
    case QtCriticalMsg: return LOG_ERR;
    case QtFatalMsg: return LOG_CRIT;
    }
    return LOG_NOTICE;
}

// "com.zorvet.Pathwick.launcher" is subsystem "com.zorvet.Pathwick", category "launcher".
std::pair<QByteArray, QByteArray> splitCategory(const char *category)
{
    const QByteArray full(category ? category : "default");
    const qsizetype dot = full.lastIndexOf('.');
    if (dot < 0)
        return {QByteArray(), full};
    return {full.left(dot), full.mid(dot + 1)};
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    const auto [subsystem, category] = splitCategory(context.category);
    const QByteArray text = message.toUtf8();
    static const bool journal = JournalLog::journalAvailable();
    if (journal) {
        sd_journal_send("MESSAGE=%s", text.constData(), "PRIORITY=%d", priorityOf(type),
                        "SYSLOG_IDENTIFIER=pathwick", "SUBSYSTEM=%s", subsystem.constData(),
                        "CATEGORY=%s", category.constData(), nullptr);
    } else {
        std::fprintf(stderr, "pathwick[%s]: %s\n", category.constData(), text.constData());
        std::fflush(stderr);
    }
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

bool JournalLog::journalAvailable()
{
    return QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket"));
}

void JournalLog::install()
{
    qInstallMessageHandler(handler);
}
