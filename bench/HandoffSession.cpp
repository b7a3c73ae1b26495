/*
 * Times how long a link takes from starting an opener command to a fake browser having written it
 * down. The constructor lays out a private desktop with two fake browsers, rules and an inotify
 * watch on the first browser's records. setDirectDefault() then chooses who receives web links,
 * and timeOpen() or timeXdgOpen() run one opener through timeCommand(), which waits for the record
 * and checks its text. The functions at the end stand apart from the session: they read a
 * process's memory, take a median and collect the second browser's start times.
 */
#include "HandoffSession.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>

#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Turns a failed step into an exception. The message is built before the call, so its arguments
// are evaluated on success too.
void check(bool ok, const QString &what)
{
    if (!ok)
        throw std::runtime_error(what.toStdString());
}

void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Comparing the written size makes a short write count as a failure as well.
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(contents) == contents.size(),
          QStringLiteral("cannot write ") + path);
}

// Takes the handler's name without its suffix: "org.example.Quick" becomes
// "org.example.Quick.desktop" for http, https and HTML alike.
QByteArray mimeapps(const QString &handler)
{
    const QByteArray entry = handler.toUtf8() + ".desktop";
    return "[Default Applications]\nx-scheme-handler/http=" + entry + "\nx-scheme-handler/https=" + entry
         + "\ntext/html=" + entry + '\n';
}

// The value after `key` in a /proc file of "Key:   1234 kB" lines (kibibytes), in megabytes.
std::optional<double> procMegabytes(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // The colon belongs to the match, so that "Pss" does not stop at a line such as
        // "Pss_Anon:". A value of 1000 kB gives 1000 * 1024 / 1e6 = 1.024.
        if (line.startsWith(QByteArray(key + ':')))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toDouble() * 1024 / 1e6;
    }
    return std::nullopt;
}

} // namespace

HandoffSession::HandoffSession()
{
    XdgFixture &xdg = m_desktop.xdg();
    m_records = xdg.root() + QStringLiteral("/quick-records");
    QDir().mkpath(m_records);
    const QString script = xdg.root() + QStringLiteral("/bin/quick-browser");
    QDir().mkpath(QFileInfo(script).absolutePath());
    // No fork, no second program: the shell's own printf writes the file, named by its pid.
    writeFile(script, QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'/$$\n").arg(m_records).toUtf8());
    // The desktop entry runs the script directly, so it needs the execute bit, which a newly
    // written file lacks.
    QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner);
    // arg() fills only numbered markers, so %u survives for the launcher, which puts the link
    // there.
    xdg.writeEntry(xdg.dataHome() + QStringLiteral("/applications"), kBrowser + QStringLiteral(".desktop"),
                   QStringLiteral("[Desktop Entry]\nType=Application\nName=Quick\nExec=%1 %u\n"
                                  "MimeType=x-scheme-handler/http;x-scheme-handler/https;\n")
                       .arg(script));
    // The second browser has a folder of its own, outside the watch, so its records never count as
    // arrivals in timeCommand(). Its entry names no link types: it is reached by the /noted/ rule.
    m_notedRecords = xdg.root() + QStringLiteral("/noted-records");
    QDir().mkpath(m_notedRecords);
    xdg.writeEntry(xdg.dataHome() + QStringLiteral("/applications"), kNotedBrowser + QStringLiteral(".desktop"),
                   QStringLiteral("[Desktop Entry]\nType=Application\nName=Noted\nExec=%1 %2 %u\n")
                       .arg(QStringLiteral(PATHWICK_QUICK_BROWSER), m_notedRecords));
    // Comes after both entries are written, so that the database covers them.
    xdg.updateDesktopDatabase();
    writeRules({});

    // Non-blocking, because timeCommand() empties the queue by reading until nothing is left.
    // Close-on-exec keeps the descriptor out of the processes started later. IN_CLOSE_WRITE
    // reports a record once it is closed, when its text is complete.
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    check(m_inotify >= 0 && ::inotify_add_watch(m_inotify, QFile::encodeName(m_records).constData(), IN_CLOSE_WRITE) >= 0,
          QStringLiteral("inotify: ") + QString::fromLocal8Bit(strerror(errno)));
    for (const QString &variable : m_desktop.environment().toStringList())
        m_environment.push_back(variable.toLocal8Bit());
    // xdg-open hands a link to the default entry only where there is a display; the session
    // names no desktop, so it runs the entry's command itself.
    m_xdgOpenEnvironment = m_environment;
    m_xdgOpenEnvironment.push_back("WAYLAND_DISPLAY=pathwick-bench-none");
}

HandoffSession::~HandoffSession()
{
    // Pathwick saves its settings as it quits; that must be over before the session's folder goes.
    try {
        // stopService() throws when Pathwick does not quit, and an exception leaving a destructor
        // would end the program.
        stopService();
    } catch (const std::exception &) {
    }
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void HandoffSession::drainLog()
{
    // Pathwick's log goes to the bus's standard error, a pipe that must not fill up; the
    // session's process reads it only while events are processed.
    QCoreApplication::processEvents();
    m_desktop.busLog();
}

void HandoffSession::writeRules(const QList<Rule> &ahead)
{
    // A few rules before the one that catches the links, and a fallback that is not installed,
    // so that a link routed the wrong way never arrives.
    m_desktop.writeSettings(ahead + QList<Rule>{
                                        makeRule(Rule::MatchType::domain, QStringLiteral("mail.example.org"), QStringLiteral("org.example.Other")),
                             makeRule(Rule::MatchType::prefix, QStringLiteral("https://docs.example.net/"), QStringLiteral("org.example.Other")),
                             makeRule(Rule::MatchType::regex, QStringLiteral("^https://git\\.example\\.com/.+/pull/\\d+"), QStringLiteral("org.example.Other")),
                             makeRule(Rule::MatchType::contains, QStringLiteral("/handoff/"), kBrowser),
                             makeRule(Rule::MatchType::contains, QStringLiteral("/noted/"), kNotedBrowser)},
                            QStringLiteral("org.example.Missing"));
}

// Rewrites the whole list. Each opener is a new process, so the next one started reads the change.
void HandoffSession::setDirectDefault(bool direct)
{
    writeFile(m_desktop.xdg().configHome() + QStringLiteral("/mimeapps.list"),
              mimeapps(direct ? kBrowser : QStringLiteral("com.zorvet.Pathwick")));
}

double HandoffSession::timeOpen(const QString &url)
{
    return timeCommand({QStringLiteral("gio"), QStringLiteral("open"), url}, url, m_environment);
}

double HandoffSession::timeXdgOpen(const QString &url)
{
    return timeCommand({QStringLiteral("xdg-open"), url}, url, m_xdgOpenEnvironment);
}

// Runs one opener and returns the seconds until the first record is closed. Failures to start, a
// bad exit status, a missing link and a changed link all throw, so a returned figure belongs to an
// intact hand-off.
double HandoffSession::timeCommand(const QStringList &command, const QString &url, const std::vector<QByteArray> &environment)
{
    using Clock = std::chrono::steady_clock;
    char buffer[4096] __attribute__((aligned(__alignof__(inotify_event))));
    // Drops events left from earlier hand-offs; one of them would otherwise pass for this link's
    // arrival.
    while (::read(m_inotify, buffer, sizeof buffer) > 0) {
    }

    std::vector<QByteArray> arguments;
    for (const QString &argument : command)
        arguments.push_back(argument.toUtf8());
    // These pointers lead into `arguments`, which must stay unchanged until the spawn.
    std::vector<char *> argv;
    for (QByteArray &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char *> envp;
    for (const QByteArray &variable : environment)
        envp.push_back(const_cast<char *>(variable.constData()));
    envp.push_back(nullptr);

    // Taken before the spawn, so the cost of starting the opener is part of the figure.
    const Clock::time_point start = Clock::now();
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), envp.data());
    // posix_spawnp() returns its error number instead of setting errno.
    check(spawned == 0, QStringLiteral("cannot start %1: %2").arg(command[0], QString::fromLocal8Bit(strerror(spawned))));

    std::optional<Clock::time_point> arrived;
    QString record;
    const QDeadlineTimer deadline(10000);
    while (!arrived && !deadline.hasExpired()) {
        pollfd readable{m_inotify, POLLIN, 0};
        // A timeout or an interrupting signal only leads back to the loop's condition, where the
        // deadline decides.
        if (::poll(&readable, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        // Stamped before the events are read and decoded, so that this work stays out of the
        // figure.
        const Clock::time_point seen = Clock::now();
        const ssize_t length = ::read(m_inotify, buffer, sizeof buffer);
        // One read may bring several events of varying length: a 16-byte header plus `len` bytes
        // of padded name. With 16-byte names, `at` goes 0, 32, 64.
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            if (event->len > 0 && !arrived) {
                arrived = seen;
                record = m_records + u'/' + QFile::decodeName(event->name);
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }

    // Reaps the opener before any check can throw, and after the arrival was stamped, so a slow
    // exit does not lengthen the figure.
    int status = 0;
    ::waitpid(child, &status, 0);
    check(WIFEXITED(status) && WEXITSTATUS(status) == 0, command.join(u' ') + QStringLiteral(" failed"));
    check(arrived.has_value(),
          QStringLiteral("%1 did not reach the browser within 10 s; the session's log:\n%2").arg(url, m_desktop.busLog()));
    QFile file(record);
    // An unreadable record counts as empty text and so fails the comparison below.
    const QByteArray received = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    check(received == url.toUtf8(), QStringLiteral("the browser got \"%1\" for %2").arg(QString::fromUtf8(received), url));
    // Removed after the check, so that records do not pile up over many rounds.
    file.remove();
    drainLog();
    return std::chrono::duration<double>(*arrived - start).count();
}

void HandoffSession::stopService()
{
    check(m_desktop.stopService(), QStringLiteral("Pathwick did not quit on SIGTERM"));
    drainLog();
}

std::optional<ProcessMemory> processMemory(qint64 pid)
{
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    // Without a VmRSS line, as when the process has gone, there is no result at all; a missing Pss
    // only leaves that field empty.
    const std::optional<double> rss = procMegabytes(proc + QStringLiteral("status"), "VmRSS");
    if (!rss)
        return std::nullopt;
    return ProcessMemory{*rss, procMegabytes(proc + QStringLiteral("smaps_rollup"), "Pss")};
}

// Sorts its own copy, so the caller's order is kept. {4, 1, 3} gives 3, {4, 1, 3, 2} gives (2 + 3)
// / 2 = 2.5, and no values give 0.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::optional<qint64> takeNotedStart(const QString &records, const QString &link)
{
    const QDir folder(records);
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (name.endsWith(QLatin1String(".part")))
            continue;
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        // Records of other links stay in the folder for their own calls.
        if (text.mid(text.indexOf(' ') + 1) != link.toUtf8())
            continue;
        file.remove();
        return text.left(text.indexOf(' ')).toLongLong();
    }
    return std::nullopt;
}
