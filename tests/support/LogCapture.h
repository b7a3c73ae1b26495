/*
 * Reads come from a list shared by the whole process, so constructing a second capture drops what
 * the first one gathered.
 */
#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects every log message while it exists.
class LogCapture {
public:
    struct Entry {
        QtMsgType type;
        QString category;
        QString message;
    };

    LogCapture();
    ~LogCapture();

    QList<Entry> entries(const QString &category = {}) const;
    QStringList messages(const QString &category = {}) const;

private:
    QtMessageHandler m_previous;
};
