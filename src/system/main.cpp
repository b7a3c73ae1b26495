/*
 * Starts the program in stages: identity first, then the commands that print and exit, then
 * logging and the event loop.
 */
#include "platform/linux/JournalLog.h"
#include "system/ListCommands.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication::setOrganizationName(QStringLiteral("zorvet"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("zorvet.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Pathwick"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PATHWICK_VERSION));
    // Answered before an application object exists, so it needs no event loop.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--version") == 0) {
            QTextStream(stdout) << "Pathwick " << PATHWICK_VERSION << '\n';
            return 0;
        }
    }
    // A status, zero included, ends the process here; no value means a normal start.
    if (const std::optional<int> status = ListCommands::run(argc, argv))
        return *status;
    JournalLog::install();
    QCoreApplication app(argc, argv);
    return app.exec();
}
