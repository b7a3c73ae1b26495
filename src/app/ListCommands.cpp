#include "app/ListCommands.h"

#include "platform/Workspace.h"
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"

#include <QTextStream>

namespace {

const QString kListBrowsers = QStringLiteral("--list-browsers");
const QString kListApps = QStringLiteral("--list-apps");

// Keeps each entry on one line of three fields: names and paths may hold tabs or line breaks.
QString field(QString text)
{
    for (QChar &c : text) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

// An empty list says nothing on standard output, so the folders looked in are named on standard
// error for whoever wonders why.
template <typename Record>
void print(const QList<Record> &records, const char *what, const Workspace &workspace,
           QTextStream &out, QTextStream &err)
{
    for (const Record &record : records)
        out << field(record.id) << '\t' << field(record.name) << '\t' << field(record.appURL) << '\n';
    out.flush();
    if (records.isEmpty()) {
        err << "pathwick: no " << what << " found; looked in "
            << workspace.applicationFolders().join(QStringLiteral(", ")) << '\n';
        err.flush();
    }
}

} // namespace

namespace ListCommands {

std::optional<int> run(const QStringList &arguments, const Workspace &workspace, QTextStream &out,
                       QTextStream &err)
{
    if (!arguments.contains(kListBrowsers) && !arguments.contains(kListApps))
        return std::nullopt;
    if (arguments.size() != 1) {
        err << "pathwick: " << kListBrowsers << " and " << kListApps
            << " are used alone, without other arguments\n";
        err.flush();
        return 2;
    }
    if (arguments.first() == kListBrowsers)
        print(BrowserDetector(workspace).detect(), "browsers", workspace, out, err);
    else
        print(InstalledAppDetector(workspace).scan(), "applications", workspace, out, err);
    return 0;
}

std::optional<int> run(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return run(arguments, systemWorkspace(), out, err);
}

} // namespace ListCommands
