#pragma once

#include <QString>
#include <QStringList>

// Talks to the running Pathwick on the session bus; the bus starts it when it is not running.
namespace ServiceClient {
// Empty on success, else a message saying what went wrong.
QString openURLs(const QStringList &urls);
QString openFiles(const QStringList &absolutePaths);
QString activate();
} // namespace ServiceClient
