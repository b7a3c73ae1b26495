// Reads the command line, picks what this run of pathwick does, and hands over to it.

#include "app/CheckRules.h"
#include "app/CommandLine.h"
#include "app/AskNext.h"
#include "app/Explain.h"
#include "app/Program.h"
#include "app/RulesCommands.h"
#include "app/ServiceClient.h"
#include "app/Translations.h"
#include "platform/RunningApplications.h"
#include "platform/linux/LinuxPlatform.h"
#include "storage/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

namespace {

int fail(const QString &message, int code = 1)
{
    QTextStream(stderr) << "pathwick: " << message << '\n';
    return code;
}

// The focus token that whoever started this command gave it, for the browser that opens the links.
QString ownActivationToken()
{
    const QString token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : token;
}

// Everything that can be delivered is, whatever else on the line was refused.
int handOver(const CommandLine &line, Platform &platform)
{
    const std::unique_ptr<RunningApplications> processes = platform.processes();
    int status = 0;
    for (const QString &name : line.missing)
        status = fail(QCoreApplication::translate("main", "No such file or URL: %1").arg(name));
    if (!line.urls.isEmpty()) {
        const QString error = ServiceClient::openURLs(line.urls, ownActivationToken(), *processes);
        // The service names each text it refused on a line of its own and opens the others.
        static const QString refused = QStringLiteral("Not an absolute URL: ");
        if (error.startsWith(refused)) {
            for (const QString &each : error.split(u'\n'))
                status = fail(each);
        } else if (!error.isEmpty()) {
            status = fail(QCoreApplication::translate("main", "could not hand the links to Pathwick: %1").arg(error));
        }
    }
    if (!line.files.isEmpty()) {
        if (const QString error = ServiceClient::openFiles(line.files, *processes); !error.isEmpty())
            status = fail(QCoreApplication::translate("main", "could not hand the files to Pathwick: %1").arg(error));
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(UserSettings::organization);
    QCoreApplication::setOrganizationDomain(QStringLiteral("zorvet.com"));
    QCoreApplication::setApplicationName(UserSettings::application);
    QCoreApplication::setApplicationVersion(QStringLiteral(PATHWICK_VERSION));

    // Kept as bytes: a file name need not be text.
    QList<QByteArray> rawArguments;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        rawArguments << QByteArray(argv[i]);
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine line = CommandLine::parse(rawArguments, QDir::currentPath());
    if (!line.error.isEmpty()) {
        QCoreApplication app(argc, argv);
        Translations::install();
        // Read again with the translation in place, for the message in the user's language.
        return fail(CommandLine::parse(rawArguments, QDir::currentPath()).error + QStringLiteral("\n") +
                        CommandLine::usage(),
                    2);
    }

    // The one place that names the operating system's side of the program.
    LinuxPlatform platform;

    switch (line.mode) {
    case CommandLine::Mode::version:
        QTextStream(stdout) << "Pathwick " << PATHWICK_VERSION << '\n';
        return 0;
    case CommandLine::Mode::help: {
        QCoreApplication app(argc, argv);
        Translations::install();
        QTextStream(stdout) << CommandLine::usage();
        return 0;
    }
    case CommandLine::Mode::listBrowsers:
    case CommandLine::Mode::listApps:
        return Program::list(platform, arguments.mid(1));
    case CommandLine::Mode::explain: {
        QCoreApplication app(argc, argv);
        Translations::install();
        QTextStream out(stdout);
        QTextStream err(stderr);
        return explainStoredRules(line.explainURL, line.explainSources, platform, out, err);
    }
    case CommandLine::Mode::check: {
        QCoreApplication app(argc, argv);
        Translations::install();
        QTextStream out(stdout);
        return checkStoredRules(out);
    }
    case CommandLine::Mode::open: {
        QCoreApplication app(argc, argv);
        Translations::install();
        return handOver(line, platform);
    }
    case CommandLine::Mode::askNext: {
        QCoreApplication app(argc, argv);
        return askForNextLink(platform);
    }
    case CommandLine::Mode::validateRules:
    case CommandLine::Mode::exportRules:
    case CommandLine::Mode::importRules: {
        QCoreApplication app(argc, argv);
        Translations::install();
        return RulesCommands::run(line, platform);
    }
    case CommandLine::Mode::restoreDefault: {
        QCoreApplication app(argc, argv);
        Translations::install();
        return Program::restoreDefault(platform);
    }
    case CommandLine::Mode::start:
    case CommandLine::Mode::service:
        break;
    }
    return Program::serve(platform, argc, argv, line.mode, ownActivationToken());
}
