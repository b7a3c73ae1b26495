#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

// A log file that never grows past a limit: past it, the file becomes "<path>.1" (replacing the
// one before) and a fresh file starts. Safe to write from any thread. Only a regular file is
// written: anything else at the path (a FIFO nobody reads would block the first line for good,
// a device would take lines anywhere) is left alone, said once on standard error.
class LogFile {
public:
    static constexpr qint64 kLimit = 1024 * 1024;

    explicit LogFile(QString path, qint64 limit = kLimit);
    ~LogFile();
    LogFile(const LogFile &) = delete;
    LogFile &operator=(const LogFile &) = delete;

    // Appends `line` and a line break; the folder is made when it is missing. Returns false when
    // the file cannot be written.
    bool write(const QByteArray &line);

    // pathwick.log in the state folder.
    static QString defaultPath();

private:
    bool open();
    void close();

    QString m_path;
    qint64 m_limit;
    QMutex m_lock;
    int m_fd = -1;
    qint64 m_size = 0;
    bool m_refused = false;
};
