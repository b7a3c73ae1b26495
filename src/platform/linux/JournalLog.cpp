#include "platform/linux/JournalLog.h"

#include "platform/linux/LogFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <memory>
#include <syslog.h>
#include <unistd.h>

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

// Without a journal, a program the bus started writes where the bus daemon's own standard error
// goes, which few people find: then the log is also kept in a file of its own, each line with
// its time. Set once, when the handler is installed.
std::unique_ptr<LogFile> logFile;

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
        const QByteArray line = "pathwick[" + category + "]: " + text;
        std::fprintf(stderr, "%s\n", line.constData());
        std::fflush(stderr);
        if (logFile)
            logFile->write(JournalLog::timeStamp(QDateTime::currentDateTime()) + ' ' + line);
    }
    if (type == QtFatalMsg)
        std::abort();
}

} // namespace

bool JournalLog::journalAvailable()
{
    return QFileInfo::exists(QStringLiteral("/run/systemd/journal/socket"));
}

QByteArray JournalLog::timeStamp(const QDateTime &time)
{
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs).toUtf8();
}

void JournalLog::install()
{
    if (!journalAvailable() && !::isatty(STDERR_FILENO))
        logFile = std::make_unique<LogFile>(LogFile::defaultPath());
    qInstallMessageHandler(handler);
}
