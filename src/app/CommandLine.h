#pragma once

#include <QString>
#include <QStringList>

// What one run of `pathwick` was asked to do.
struct CommandLine {
    enum class Mode {
        start,        // pathwick: the program, or the settings window of the running one
        service,      // pathwick --service: what the bus and the login start
        open,         // pathwick URL|FILE...: hand them to the running program
        explain,      // pathwick --explain URL [--source ID]...: a dry run
        listBrowsers, // pathwick --list-browsers
        listApps,     // pathwick --list-apps
        restoreDefault, // pathwick --restore-default
        version,
        help,
    };

    Mode mode = Mode::start;
    QStringList urls;  // texts with a scheme, as given
    QStringList files; // everything else, made absolute against the working directory
    QString explainURL;
    QStringList explainSources;
    QString error; // set when the arguments cannot be understood

    static CommandLine parse(const QStringList &arguments, const QString &workingDirectory);
    static QString usage();
};
