#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct ProgramResult {
    int exitCode = -1; // -1 also when it crashed, could not start or timed out
    QString out;
    QString err;
};

// Runs a program to its end; kills it when it takes longer than `timeoutMs`.
ProgramResult runProgram(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                         const QString &workingDirectory = QString(), int timeoutMs = 30000);
