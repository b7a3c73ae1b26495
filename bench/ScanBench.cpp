#include "detectors/InstalledAppDetector.h"
#include "platform/linux/LinuxWorkspace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <gio/gio.h>

namespace {

constexpr int kEntries = 2000;

// A desktop entry of about the size of a packaged one: translated names and comments,
// keywords, categories and MIME types.
QByteArray entryText(int i)
{
    QByteArray text = "[Desktop Entry]\nType=Application\nVersion=1.0\nExec=true %U\nTerminal=false\n";
    text += "Name=Application " + QByteArray::number(i) + '\n';
    text += "GenericName=Tool\nComment=Does useful thing number " + QByteArray::number(i) + '\n';
    for (const char *lang : {"de", "fr", "es", "it", "ja", "pt_BR", "ru", "zh_CN", "pl", "nl"}) {
        text += QByteArray("Name[") + lang + "]=Anwendung " + QByteArray::number(i) + '\n';
        text += QByteArray("Comment[") + lang + "]=Erledigt eine nützliche Sache\n";
    }
    text += "Icon=app-" + QByteArray::number(i) + "\nCategories=Utility;Development;\n";
    text += "Keywords=tool;utility;sample;\nMimeType=text/plain;application/x-sample-" + QByteArray::number(i) + ";\n";
    if (i % 10 == 0)
        text += "NoDisplay=true\n";
    return text;
}

// kEntries entries across three XDG data folders, a tenth of them in vendor subfolders, the
// environment pointing at them. Made once, before the first GIO call of the process, since GIO
// reads the XDG variables only then.
class ScanTree {
public:
    ScanTree()
    {
        const QString folders[] = {dir.path() + "/home/applications", dir.path() + "/usr/share/applications",
                                   dir.path() + "/flatpak/applications"};
        for (int i = 0; i < kEntries; ++i) {
            const QString folder = folders[i < 200 ? 0 : i < 1700 ? 1 : 2];
            const QString sub = i % 10 == 3 ? QStringLiteral("/vendor%1").arg(i % 7) : QString();
            QDir().mkpath(folder + sub);
            QFile file(folder + sub + QStringLiteral("/org.example.App%1.desktop").arg(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(entryText(i));
        }
        qputenv("XDG_DATA_HOME", (dir.path() + "/home").toUtf8());
        qputenv("XDG_DATA_DIRS", (dir.path() + "/usr/share:" + dir.path() + "/flatpak").toUtf8());
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/config").toUtf8());
    }
    QTemporaryDir dir;
};

const ScanTree &scanTree()
{
    static const ScanTree tree;
    return tree;
}

bool treeMatches(benchmark::State &state)
{
    scanTree();
    if (state.range(0) == kEntries)
        return true;
    state.SkipWithError("the generated tree holds 2000 entries");
    return false;
}

void BM_ScanApps(benchmark::State &state)
{
    if (!treeMatches(state))
        return;
    LinuxWorkspace workspace;
    const InstalledAppDetector detector(workspace);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<AppInfo> apps = detector.scan();
        found = apps.size();
        benchmark::DoNotOptimize(apps.constData());
    }
    state.counters["apps"] = double(found);
    if (found != kEntries - kEntries / 10)
        state.SkipWithError("the scan did not find every entry meant to be shown");
}

// GLib's own listing of the same folders, which loads every entry as the scan does.
void BM_GLibListing(benchmark::State &state)
{
    if (!treeMatches(state))
        return;
    guint found = 0;
    for (auto _ : state) {
        GList *all = g_app_info_get_all();
        found = g_list_length(all);
        g_list_free_full(all, g_object_unref);
    }
    state.counters["apps"] = double(found);
}

} // namespace

BENCHMARK(BM_ScanApps)->Arg(kEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GLibListing)->Arg(kEntries)->Unit(benchmark::kMillisecond);
