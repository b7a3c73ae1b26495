#include "app/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(text).hasMatch();
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments, const QString &workingDirectory)
{
    CommandLine line;
    const QDir cwd(workingDirectory);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &arg = arguments.at(i);
        if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            const auto single = [&](Mode mode) {
                if (line.mode != Mode::start || !line.urls.isEmpty() || !line.files.isEmpty())
                    line.error = QStringLiteral("%1 cannot be combined with other arguments").arg(arg);
                line.mode = mode;
            };
            if (arg == QLatin1String("--")) {
                optionsEnded = true;
            } else if (arg == QLatin1String("--version")) {
                single(Mode::version);
            } else if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
                single(Mode::help);
            } else if (arg == QLatin1String("--service")) {
                single(Mode::service);
            } else if (arg == QLatin1String("--list-browsers")) {
                single(Mode::listBrowsers);
            } else if (arg == QLatin1String("--list-apps")) {
                single(Mode::listApps);
            } else if (arg == QLatin1String("--explain")) {
                single(Mode::explain);
                if (i + 1 >= arguments.size())
                    line.error = QStringLiteral("--explain needs a URL");
                else
                    line.explainURL = arguments.at(++i);
            } else if (arg == QLatin1String("--source")) {
                if (line.mode != Mode::explain)
                    line.error = QStringLiteral("--source belongs after --explain URL");
                else if (i + 1 >= arguments.size())
                    line.error = QStringLiteral("--source needs an application id");
                else
                    line.explainSources.append(arguments.at(++i));
            } else {
                line.error = QStringLiteral("unknown option %1").arg(arg);
            }
        } else if (line.mode != Mode::start && line.mode != Mode::open) {
            line.error = QStringLiteral("unexpected argument %1").arg(arg);
        } else {
            line.mode = Mode::open;
            // An existing file wins over a name that merely looks like a scheme ("notes:1.txt").
            if (hasScheme(arg) && !QFileInfo::exists(cwd.absoluteFilePath(arg)))
                line.urls.append(arg);
            else
                line.files.append(QDir::cleanPath(cwd.absoluteFilePath(arg)));
        }
        if (!line.error.isEmpty())
            return line;
    }
    return line;
}

QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  pathwick                      start Pathwick, or show its settings when it runs\n"
        "  pathwick URL|FILE...          open links and files through the running Pathwick\n"
        "  pathwick --explain URL [--source APP-ID]...\n"
        "                                show how a link would be routed, opening nothing\n"
        "  pathwick --list-browsers      list the browsers Pathwick can open links in\n"
        "  pathwick --list-apps          list the applications rules can be limited to\n"
        "  pathwick --service            run as the session's link service (used by D-Bus)\n"
        "  pathwick --version\n");
}
