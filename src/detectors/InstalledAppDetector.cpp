#include "detectors/InstalledAppDetector.h"

#include "platform/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Applications lying in an application folder and in its direct subfolders, none deeper.
constexpr int kScanDepth = 2;

// One application folder being walked, with what the scan has found so far.
struct Walk {
    const Workspace &workspace;
    QString folder;
    QSet<QString> &seen;
    QList<AppInfo> &results;
};

void addApp(Walk &walk, const QString &relativePath)
{
    const std::optional<BundleInfo> bundle = walk.workspace.bundleInFolder(walk.folder, relativePath);
    if (!bundle || bundle->identifier.isEmpty())
        return;
    const QString &id = bundle->identifier;
    if (walk.seen.contains(id) || id == ownBundleID())
        return;
    // The first location of an identifier wins, also when it is not to be listed: an entry that
    // is hidden or asks not to be shown overrides the copies in later folders.
    walk.seen.insert(id);
    if (bundle->hidden || !bundle->shownToUser)
        return;
    const QString fallbackName = QFileInfo(relativePath).completeBaseName();
    AppInfo app{id, bundle->nameOr(fallbackName), walk.folder + u'/' + relativePath};
    app.icon = bundle->icon;
    app.urlSchemes = bundle->urlSchemes;
    app.webBrowser = bundle->webBrowser;
    walk.results.append(std::move(app));
}

void scanDirectory(Walk &walk, const QString &subfolder, int depth)
{
    if (depth < 1)
        return;
    const QDir dir(subfolder.isEmpty() ? walk.folder : walk.folder + u'/' + subfolder);
    // Without QDir::Hidden, dot files are left out. Sorted by name, so that which of two entries
    // with one identifier comes first does not depend on the file system.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        const QString relativePath = subfolder.isEmpty() ? name : subfolder + u'/' + name;
        if (walk.workspace.isBundleName(name))
            addApp(walk, relativePath); // never looked into, whatever it holds
        else if (entry.isDir())
            scanDirectory(walk, relativePath, depth - 1);
    }
}

} // namespace

InstalledAppDetector::InstalledAppDetector(const Workspace &workspace, QObject *parent)
    : Detector(workspace, &InstalledAppDetector::scan, parent)
{
}

QList<AppInfo> InstalledAppDetector::scan(const Workspace &workspace)
{
    QList<AppInfo> results;
    QSet<QString> seen;
    const QStringList folders = workspace.applicationFolders();
    for (const QString &folder : folders) {
        Walk walk{workspace, folder, seen, results};
        scanDirectory(walk, QString(), kScanDepth);
    }
    sortByName(results);
    return results;
}

QList<AppInfo> InstalledAppDetector::linkTargets() const
{
    QList<AppInfo> targets;
    for (const AppInfo &app : apps()) {
        if (app.webBrowser)
            continue;
        const bool takes = std::any_of(app.urlSchemes.begin(), app.urlSchemes.end(), [this](const QString &scheme) {
            return scheme == QLatin1String("https") || scheme == QLatin1String("http") || m_targetSchemes.contains(scheme);
        });
        if (takes)
            targets.append(app);
    }
    return targets;
}
