#pragma once

#include <QString>
#include <QStringList>

class RunningApplications;

// Talks to the running Pathwick on the session bus; the bus starts it when it is not running.
// `processes` names a program that holds the name without being Pathwick.
namespace ServiceClient {
// Empty on success, else a message saying what went wrong. `activationToken` (or empty) is the
// focus token of the request that brought the links.
QString openURLs(const QStringList &urls, const QString &activationToken, const RunningApplications &processes);
QString openFiles(const QStringList &absolutePaths, const RunningApplications &processes);
// `activationToken` lets the running one's settings window come to the front.
QString activate(const QString &activationToken, const RunningApplications &processes);
// The running one's action `name` (org.freedesktop.Application.ActivateAction).
QString activateAction(const QString &name, const RunningApplications &processes);
// Whether a Pathwick holds the name now; asks without starting one.
bool serviceRunning();
// Hands a rules document to the running Pathwick, which checks it again and takes it in; on
// success `summary` is its one line about what changed.
QString importRules(const QByteArray &document, bool merge, QString *summary, const RunningApplications &processes);
// What is said when the name is held by `owner`, a program that is not Pathwick; every call
// above refuses to go to one.
QString notPathwick(const QString &owner);
} // namespace ServiceClient
