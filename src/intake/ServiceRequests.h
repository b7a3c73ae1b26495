#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the running service is asked to do, by the desktop and by the command line.
class ServiceRequests {
public:
    virtual ~ServiceRequests() = default;
    // One link from the desktop's "open this in the default browser", with the sender's process.
    virtual void getURL(const QString &text, std::optional<qint64> senderPid) = 0;
    // Links and absolute file paths from the command line; routed without source applications.
    virtual void openURLs(const QStringList &texts) = 0;
    virtual void openFiles(const QStringList &absolutePaths) = 0;
    virtual void activate() = 0;
    virtual void openSettings() = 0;
    virtual void quit() = 0;
};
