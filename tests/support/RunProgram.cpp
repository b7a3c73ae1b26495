/*
 * Runs a program to its end, blocking the caller, and returns its exit code and both outputs as
 * text.
 */
#include "support/RunProgram.h"

#include <QProcess>

ProgramResult runProgram(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment, const QString &workingDirectory,
                         int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    ProgramResult result;
    // A program that cannot be started lands here too, and error() tells the two cases apart. The
    // second wait collects the killed process.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        result.err = process.error() == QProcess::FailedToStart ? QStringLiteral("could not start ") + program
                                                                 : QStringLiteral("timed out");
        return result;
    }
    // A crash has no exit code of its own, so it is reported as -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
