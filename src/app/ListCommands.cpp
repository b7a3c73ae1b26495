#include "app/ListCommands.h"

#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "platform/Workspace.h"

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
void print(const QList<AppRecord> &records, const char *what, const Workspace &workspace,
           QTextStream &out, QTextStream &err)
{
    for (const AppRecord &record : records) {
        out << field(record.id) << '\t' << field(record.name) << '\t' << field(record.appURL) << '\n';
        for (const BrowserProfile &profile : record.profiles)
            out << "\tprofile\t" << field(profile.key) << '\t' << field(profile.name) << '\n';
    }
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
        print(BrowserDetector::detect(workspace), "browsers", workspace, out, err);
    else
        print(InstalledAppDetector::scan(workspace), "applications", workspace, out, err);
    return 0;
}

} // namespace ListCommands
