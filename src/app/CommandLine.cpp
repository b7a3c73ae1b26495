/*
 * Sorts the raw argument bytes into a CommandLine in a single pass from left to right, and holds
 * the help text. The mode doubles as the parser's state: an option that picks a mode is accepted
 * only while none is set, and --merge and --source look at the mode chosen before them, so the
 * order of arguments matters. Plain arguments are split into files, URLs and missing names by
 * asking the file system first and the look of the text second. The first error ends the pass.
 */
#include "app/CommandLine.h"

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <unistd.h>

namespace {

bool hasScheme(const QString &text)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(text).hasMatch();
}

// The path as the file system holds it, made absolute and clean. Latin-1 maps each byte to one
// character and back, so a name that is not UTF-8 comes through whole.
QByteArray absolutePath(const QByteArray &argument, const QByteArray &workingDirectory)
{
    // With "/home/u" and "../v/./a.html" the joined "/home/u/../v/./a.html" becomes
    // "/home/v/a.html". The cleaning works on the text alone and does not resolve symbolic links.
    const QByteArray joined = argument.startsWith('/') ? argument : workingDirectory + '/' + argument;
    return QDir::cleanPath(QString::fromLatin1(joined)).toLatin1();
}

// Takes the bytes as they are, without another encoding step. Folders count as existing; a
// symbolic link whose target is gone does not.
bool exists(const QByteArray &path)
{
    return ::access(path.constData(), F_OK) == 0;
}

} // namespace

// On an error the fields read so far stay filled, so a caller must look at `error` before it
// trusts `mode` or the lists.
CommandLine CommandLine::parse(const QList<QByteArray> &arguments, const QString &workingDirectory)
{
    CommandLine line;
    // The argument is joined to it byte by byte, so the working directory has to be in the file
    // system's bytes as well.
    const QByteArray cwd = QFile::encodeName(workingDirectory);
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        // Two forms of each argument are kept: the bytes for looking up a file, the decoded text
        // for options, URLs and messages. Decoding can lose bytes, so a path must not be built
        // from `arg`.
        const QByteArray &raw = arguments.at(i);
        const QString arg = QString::fromLocal8Bit(raw);
        // A lone "-" is no option and falls through to the plain arguments, as does everything
        // after "--", which is how a file named "-x" can be given.
        if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            // For options that pick the mode. The test must come before the assignment: in
            // `--check --help` the second finds Mode::check and is refused, and in `a.html
            // --check` it finds Mode::open.
            const auto single = [&](Mode mode) {
                if (line.mode != Mode::start || !line.urls.isEmpty() || !line.files.isEmpty() || !line.missing.isEmpty())
                    line.error = tr("%1 cannot be combined with other arguments").arg(arg);
                line.mode = mode;
            };
            // Picks no mode, so `pathwick --` alone still means start.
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
            } else if (arg == QLatin1String("--restore-default")) {
                single(Mode::restoreDefault);
            } else if (arg == QLatin1String("--check")) {
                single(Mode::check);
            } else if (arg == QLatin1String("--ask-next")) {
                single(Mode::askNext);
            } else if (arg == QLatin1String("--explain")) {
                single(Mode::explain);
                // The next argument is taken whatever it looks like, even with a leading dash, and
                // the increment keeps the loop from reading it again as an argument of its own.
                if (i + 1 >= arguments.size())
                    line.error = tr("--explain needs a URL");
                else
                    line.explainURL = QString::fromLocal8Bit(arguments.at(++i));
            } else if (arg == QLatin1String("--validate") || arg == QLatin1String("--import")) {
                single(arg == QLatin1String("--validate") ? Mode::validateRules : Mode::importRules);
                if (i + 1 >= arguments.size())
                    line.error = tr("%1 needs a file (- for standard input)").arg(arg);
                else
                    line.rulesFile = QString::fromLocal8Bit(arguments.at(++i));
            } else if (arg == QLatin1String("--export")) {
                // In `--export --merge` the second word is left for the next round, which refuses
                // it because the mode is not importRules. `--export -` takes the dash as the file,
                // and `--export` at the end leaves rulesFile empty.
                single(Mode::exportRules);
                // The file is optional; an option after it is not one.
                if (i + 1 < arguments.size()
                    && (!arguments.at(i + 1).startsWith('-') || arguments.at(i + 1) == QByteArrayView("-")))
                    line.rulesFile = QString::fromLocal8Bit(arguments.at(++i));
            } else if (arg == QLatin1String("--merge")) {
                // Does not go through single(), which would refuse it after --import. The mode is
                // read as it stands here, so `--import f --merge` is accepted and `--merge
                // --import f` is not.
                if (line.mode != Mode::importRules)
                    line.error = tr("--merge belongs after --import FILE");
                else
                    line.merge = true;
            } else if (arg == QLatin1String("--source")) {
                // Leaves the mode alone and appends, so it can be repeated; each id adds one entry
                // in the order given.
                if (line.mode != Mode::explain)
                    line.error = tr("--source belongs after --explain URL");
                else if (i + 1 >= arguments.size())
                    line.error = tr("--source needs an application id");
                else
                    line.explainSources.append(QString::fromLocal8Bit(arguments.at(++i)));
            } else {
                line.error = tr("unknown option %1").arg(arg);
            }
        } else if (line.mode != Mode::start && line.mode != Mode::open) {
            // Reached once an option has picked a mode and taken its value: `--check a.html` ends
            // here, and so does the second name in `--import a b`.
            line.error = tr("unexpected argument %1").arg(arg);
        } else {
            // Leaving Mode::start here is what makes single() refuse a mode option that comes
            // later.
            line.mode = Mode::open;
            // For an empty argument this is the working directory, which normally exists; the test
            // of `raw` below keeps it from being opened as a file, and it ends up in `missing`.
            const QByteArray path = absolutePath(raw, cwd);
            // An existing file wins over a name that merely looks like a scheme ("notes:1.txt").
            if (!raw.isEmpty() && exists(path)) {
                if (QByteArrayView(path).isValidUtf8())
                    line.files.append(QString::fromUtf8(path));
                else // the bytes themselves, which no text can carry over the bus
                    line.urls.append(QStringLiteral("file://") + QString::fromLatin1(path.toPercentEncoding("/")));
            } else if (hasScheme(arg)) {
                line.urls.append(arg);
            } else {
                // Not an error here: parsing goes on, so one call can fill files, urls and missing
                // together, and the caller decides what to do with the missing names.
                line.missing.append(arg);
            }
        }
        // Stopping at the end of the round keeps a later argument from replacing the message about
        // the first faulty one.
        if (!line.error.isEmpty())
            return line;
    }
    return line;
}

// The pieces are joined as they stand, so each must keep its final line break; the lone one
// between the second and third makes the blank line above "Options:". Nothing ties this text to
// parse(), so an option added or changed there must be changed here by hand.
QString CommandLine::usage()
{
    // The manual page is made from this text by help2man, and the README repeats it: keep the
    // GNU layout ("Usage:", "  or:", options indented under "Options:") that help2man reads.
    // Three pieces, so that a translation can lay out each in its own words.
    //: The synopsis of pathwick --help. Keep "pathwick" and the options as they are; "URL",
    //: "FILE" and "APP-ID" may be translated.
    return tr("Usage: pathwick [URL|FILE]...\n"
              "  or:  pathwick --explain URL [--source APP-ID]...\n"
              "  or:  pathwick --import FILE [--merge]\n"
              "  or:  pathwick OPTION\n") +
           //: What pathwick --help says the command does, at most 80 columns a line.
           tr("Opens each link in the browser your rules choose.\n"
              "\n"
              "Without arguments, starts Pathwick in the tray, or shows the settings window of\n"
              "the Pathwick that is running. URLs and files are handed to the running Pathwick,\n"
              "which the session bus starts when needed, and routed without a source\n"
              "application; the command exits once they are delivered.\n") +
           QStringLiteral("\n") +
           //: The options of pathwick --help: keep the options themselves and their columns,
           //: descriptions start in column 26 and end by column 80.
           tr("Options:\n"
              "      --explain URL      show how URL would be rewritten and which rule and\n"
              "                         pattern would decide where it goes, opening nothing\n"
              "                         and changing nothing\n"
              "      --source APP-ID    with --explain: as if the link came from APP-ID (may be\n"
              "                         given more than once)\n"
              "      --check            list the rules that can never decide where a link goes\n"
              "                         (an earlier rule always decides first, an exact\n"
              "                         duplicate, no pattern that compiles), with the reason;\n"
              "                         exits with 1 when it finds any\n"
              "      --validate FILE    check a rules document (FILE - is standard input):\n"
              "                         one line per problem, FILE: rule N (id ...): field:\n"
              "                         what is wrong, and exit status 1 when there is any;\n"
              "                         an expression that does not compile is a warning\n"
              "      --export [FILE]    write your rules and settings as a rules document to\n"
              "                         FILE, or to standard output\n"
              "      --import FILE      check the rules document FILE (- is standard input)\n"
              "                         and, only when it is good, make its rules, fallback\n"
              "                         and settings yours; what you had is kept beside the\n"
              "                         settings file as Pathwick.conf.before-import-TIME\n"
              "      --merge            with --import: add the rules whose id is new and\n"
              "                         replace those whose id you have, removing none\n"
              "      --list-browsers    list the browsers Pathwick can open links in: id, name\n"
              "                         and desktop file, separated by tabs, and under each\n"
              "                         its profiles: TAB profile TAB key TAB name\n"
              "      --list-apps        list the applications a rule can be limited to, in the\n"
              "                         same form\n"
              "      --restore-default  make the browser that was the default before Pathwick\n"
              "                         made itself the default the default again\n"
              "      --ask-next         make the next link that arrives ask which browser\n"
              "                         opens it, whatever the rules say (for a keyboard\n"
              "                         shortcut; the bus action ask-next does the same)\n"
              "      --service          run as the session's link service (what D-Bus and the\n"
              "                         login autostart entry start)\n"
              "  -h, --help             show this help and exit\n"
              "      --version          show the version and exit\n");
}
