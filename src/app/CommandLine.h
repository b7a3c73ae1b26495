#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

// What one run of `pathwick` was asked to do.
struct CommandLine {
    Q_DECLARE_TR_FUNCTIONS(CommandLine)

public:
    enum class Mode {
        start,        // pathwick: the program, or the settings window of the running one
        service,      // pathwick --service: what the bus and the login start
        open,         // pathwick URL|FILE...: hand them to the running program
        explain,      // pathwick --explain URL [--source ID]...: a dry run
        check,        // pathwick --check: rules that can never decide
        listBrowsers, // pathwick --list-browsers
        listApps,     // pathwick --list-apps
        restoreDefault, // pathwick --restore-default
        askNext,      // pathwick --ask-next: the running one asks for the next link
        validateRules, // pathwick --validate FILE
        exportRules,   // pathwick --export [FILE]
        importRules,   // pathwick --import FILE [--merge]
        version,
        help,
    };

    Mode mode = Mode::start;
    // Texts with a scheme, as given, and existing files whose names are not UTF-8, as their
    // percent-encoded file: URLs.
    QStringList urls;
    QStringList files;   // existing files, made absolute against the working directory
    QStringList missing; // neither a URL with a scheme nor an existing file, as given
    QString explainURL;
    QStringList explainSources;
    // The rules document of --validate, --import and --export: a path as given, `-` for standard
    // input or output; empty for --export to standard output.
    QString rulesFile;
    bool merge = false; // --import ... --merge
    QString error; // set when the arguments cannot be understood

    // `arguments` as the process got them, the program's name first.
    static CommandLine parse(const QList<QByteArray> &arguments, const QString &workingDirectory);
    static QString usage();
};
