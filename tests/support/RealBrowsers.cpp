/*
 * Prepares browser profiles on disk and finds or ends the browser processes that belong to one
 * test home. The prepare functions write plain preference files, so they have to run before the
 * browser starts. Process handling goes through /proc: processesOf() picks out the processes of a
 * home, mainProcesses() narrows them to one browser's main processes, and endProcessesOf() signals
 * them all. Nothing is cached, so each call sees the processes as they are at that moment.
 */
#include "support/RealBrowsers.h"

#include "platform/linux/ExecLine.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <csignal>
#include <stdexcept>

#include <unistd.h>

namespace {

// Makes the missing folders first and replaces an existing file. A short write throws too, so a
// test does not go on with half a profile.
void write(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// Gives an empty result when the process has ended meanwhile or may not be read, so callers simply
// find no match.
QByteArray procFile(qint64 pid, const char *name)
{
    QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether the process belongs to the session at `home`: its environment says so, or (for
// browsers that write their process titles over their environment) it has a file there open.
bool ofSession(qint64 pid, const QByteArray &homeEntry, const QString &home)
{
    // Entries are compared whole, so a home of /tmp/a does not match a process whose HOME is
    // /tmp/ab.
    if (procFile(pid, "environ").split('\0').contains(homeEntry))
        return true;
    // The System filter is needed for descriptors whose links point at no real file, such as
    // sockets and pipes. The slash added to the home keeps /tmp/ab/x from counting as a file below
    // /tmp/a.
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System)) {
        if (QFile::symLinkTarget(fds.filePath(fd)).startsWith(home + u'/'))
            return true;
    }
    return false;
}

// The processes of the session at `home`.
QList<qint64> processesOf(const QString &home)
{
    const QByteArray entry = "HOME=" + QFile::encodeName(home);
    QList<qint64> pids;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        // This process is left out even when it has files open below the home; otherwise
        // endProcessesOf() would end the test itself.
        if (number && pid != ::getpid() && ofSession(pid, entry, home))
            pids << pid;
    }
    return pids;
}

// Installed at /usr/lib/<package>/<program>; their helpers are the same program with --type= or
// -contentproc among the arguments.
QString programOf(const QString &id)
{
    // Any id other than Firefox's is taken for Chromium.
    return id == QStringView(RealBrowsers::kFirefox) ? QStringLiteral("/usr/lib/firefox-esr/firefox-esr")
                                                     : QStringLiteral("/usr/lib/chromium/chromium");
}

} // namespace

namespace RealBrowsers {

bool installed(const QString &id)
{
    return QFile::exists(programOf(id)) && QFile::exists(QStringLiteral("/usr/share/applications/%1.desktop").arg(id));
}

void prepareFirefox(const QString &configHome)
{
    const QString root = configHome + QStringLiteral("/mozilla/firefox");
    // The section named after the installation (a hash of its folder) makes the profile this
    // installation's own; without it Firefox makes a fresh one and still works, only slower.
    write(root + QStringLiteral("/profiles.ini"),
          "[Profile0]\nName=tests\nIsRelative=1\nPath=tests\nDefault=1\n\n[General]\nStartWithLastProfile=1\nVersion=2\n\n"
          "[Install3B6073811A6ABF12]\nDefault=tests\nLocked=1\n");
    write(root + QStringLiteral("/installs.ini"), "[3B6073811A6ABF12]\nDefault=tests\nLocked=1\n");
    prepareFirefoxProfile(root + QStringLiteral("/tests"));
}

void prepareFirefoxProfile(const QString &folder, const QString &language)
{
    // Each text is the middle of a line: the loop below puts user_pref(" before it and ); after
    // it. So browser.startup.page", 0 becomes user_pref("browser.startup.page", 0); and the quote
    // after the name has to be part of the text.
    static const char *const preferences[] = {
        // Straight to the page: no default-browser question, welcome or what's-new pages.
        "browser.shell.checkDefaultBrowser\", false",
        "browser.startup.homepage_override.mstone\", \"ignore\"",
        "startup.homepage_welcome_url\", \"\"",
        "startup.homepage_welcome_url.additional\", \"\"",
        "browser.aboutwelcome.enabled\", false",
        "browser.startup.page\", 0",
        "browser.newtabpage.enabled\", false",
        "browser.sessionstore.resume_from_crash\", false",
        "datareporting.policy.dataSubmissionEnabled\", false",
        "datareporting.healthreport.uploadEnabled\", false",
        "toolkit.telemetry.reportingpolicy.firstRun\", false",
        // Nothing that reaches out to the network on its own.
        "app.normandy.enabled\", false",
        "network.captive-portal-service.enabled\", false",
        "network.connectivity-service.enabled\", false",
        "network.dns.disablePrefetch\", true",
        "network.prefetch-next\", false",
        "browser.safebrowsing.update.enabled\", false",
        "browser.safebrowsing.malware.enabled\", false",
        "browser.safebrowsing.phishing.enabled\", false",
        "browser.safebrowsing.downloads.enabled\", false",
        "extensions.update.enabled\", false",
        "extensions.getAddons.cache.enabled\", false",
        "browser.search.update\", false",
        "services.settings.server\", \"http://127.0.0.1:9/\"",
    };
    QByteArray userJs;
    for (const char *preference : preferences)
        userJs += QByteArray("user_pref(\"") + preference + ");\n";
    if (!language.isEmpty())
        userJs += "user_pref(\"intl.accept_languages\", \"" + language.toUtf8() + "\");\n";
    // Firefox reads user.js at each start and lets it override the profile's saved preferences, so
    // these values return even if a run changed them.
    write(folder + QStringLiteral("/user.js"), userJs);
}

void prepareChromium(const QString &configHome)
{
    // The mere presence of this empty file tells Chromium that its first run is over.
    write(configHome + QStringLiteral("/chromium/First Run"), {});
    prepareChromiumProfile(configHome, QStringLiteral("Default"));
}

void prepareChromiumProfile(const QString &configHome, const QString &folder, const QString &language)
{
    // The fragment brings its own leading comma, so the JSON below stays valid with or without it.
    // For "de" it is ,"intl":{"accept_languages":"de"} and the last brace below closes the outer
    // object.
    const QByteArray languages = language.isEmpty() ? QByteArray() : R"(,"intl":{"accept_languages":")" + language.toUtf8() + "\"}";
    write(configHome + QStringLiteral("/chromium/") + folder + QStringLiteral("/Preferences"),
          R"({"browser":{"check_default_browser":false,"has_seen_welcome_page":true},)"
          R"("distribution":{"skip_first_run_ui":true,"suppress_first_run_bubble":true},)"
          R"("dns_prefetching":{"enabled":false},"safebrowsing":{"enabled":false})" + languages + "}");
}

QString chromiumEntryCopy(const QString &applications, const QString &id)
{
    QFile original(QStringLiteral("/usr/share/applications/%1.desktop").arg(kChromium));
    if (!original.open(QIODevice::ReadOnly))
        throw std::runtime_error("Chromium's desktop entry cannot be read");
    QStringList lines = QString::fromUtf8(original.readAll()).split(u'\n');
    // For other users the entry is copied unchanged, only under the new id.
    if (::geteuid() == 0) {
        // An entry can have several Exec lines, one for each of its actions, and each of them
        // needs the argument.
        for (QString &line : lines) {
            if (line.startsWith(QLatin1String("Exec=")))
                line = QStringLiteral("Exec=") + ExecLine::withArguments(line.mid(5), {QStringLiteral("--no-sandbox")});
        }
    }
    const QString path = applications + u'/' + id + QStringLiteral(".desktop");
    write(path, lines.join(u'\n').toUtf8());
    return path;
}

QList<qint64> mainProcesses(const QString &home, const QString &id)
{
    const QString program = programOf(id);
    QList<qint64> pids;
    for (const qint64 pid : processesOf(home)) {
        // Chromium writes its process titles as one text with spaces between the arguments.
        const QList<QByteArray> arguments = procFile(pid, "cmdline").replace('\0', ' ').split(' ');
        // The executable is compared rather than the command line, which leaves out wrapper
        // scripts and other programs of the session.
        if (QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)) != program)
            continue;
        const bool helper = std::any_of(arguments.begin(), arguments.end(), [](const QByteArray &argument) {
            return argument.startsWith("--type=") || argument == "-contentproc";
        });
        if (!helper)
            pids << pid;
    }
    return pids;
}

void endProcessesOf(const QString &home)
{
    // SIGTERM lets the browsers shut down by themselves; SIGKILL follows only for what is still
    // there after the first round.
    for (const int signal : {SIGTERM, SIGKILL}) {
        for (const qint64 pid : processesOf(home))
            ::kill(pid_t(pid), signal);
        const QDeadlineTimer deadline(5000);
        // The list is read anew at each turn, so processes started meanwhile count as well. Each
        // round waits five seconds at most.
        while (!processesOf(home).isEmpty() && !deadline.hasExpired())
            QThread::msleep(50);
        if (processesOf(home).isEmpty())
            return;
    }
}

} // namespace RealBrowsers
