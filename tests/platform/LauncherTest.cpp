// The launcher with real processes, GLib and a private session bus: what each kind of desktop
// entry receives, what is logged, which focus token goes where, and the scope it is moved into.
#include "platform/EventLoopScheduler.h"
#include "platform/linux/BrowserLauncher.h"
#include "platform/linux/DesktopEntryLaunch.h"
#include "platform/linux/SystemdUnits.h"
#include "support/FolderWorkspace.h"
#include "support/LogCapture.h"
#include "support/PrivateBus.h"
#include "support/QtPrinters.h"
#include "support/SystemdStandIn.h"
#include "support/Wait.h"
#include "support/XdgFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gio/gio.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

// The messages about scopes are logged under a category of their own, so the line counts made with
// this one are not disturbed by them.
const QString kCategory = QStringLiteral("com.zorvet.Pathwick.launcher");

// One run of a recording browser: what it was given and the launch variables it saw.
struct BrowserRun {
    // The recorder's own `$$`, so the pid of the process that ran the script.
    qint64 pid = 0;
    // Empty and absent are kept apart: nullopt means the variable was not in the environment at
    // all, an empty string that it was set to nothing. The recorder makes the difference with
    // `${NAME-<unset>}`, which gives its default only for an unset variable.
    std::optional<QString> activationToken;
    std::optional<QString> startupID;
    QString launchedFile;
    QString launchedPid;
    QStringList arguments;
};

// Everything a test here needs, made once per process: ctest runs each test in a process of its
// own, and GLib reads the session bus address and the XDG folders only once.
struct Desktop {
    // Declared before the bus, so it is destroyed after it: the folders are still there while the
    // bus shuts down.
    XdgFixture xdg;
    std::unique_ptr<PrivateBus> bus;
    QString recorder;

    // The order matters: the folders come first, then the bus that is started with them in its
    // environment, then this process's own variables, which need the address of the running bus.
    // All of it happens before a test body can make GLib read any of these values.
    Desktop()
    {
        // A copy for the bus alone. This process gets its variables below, from qputenv() and
        // exportEnvironment().
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), xdg.dataHome());
        // The system's own services too, so that gvfs runs as on a desktop.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), xdg.dataDir() + QStringLiteral(":/usr/share"));
        // The bus looks for session services in dbus-1/services below each data folder, so the
        // folder is there before the bus starts.
        QDir().mkpath(xdg.dataHome() + QStringLiteral("/dbus-1/services"));
        bus = std::make_unique<PrivateBus>(xdg.root(), environment);
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus->address().toUtf8());
        xdg.exportEnvironment();

        // Records its pid, the launch variables ("<unset>" when absent) and its arguments, NUL
        // separated, in a file of its own below the folder given as its first argument.
        recorder = xdg.root() + QStringLiteral("/bin/recorder");
        // addScripted() and the environment recorder put their scripts in this folder too and
        // count on it being there.
        QDir().mkpath(xdg.root() + QStringLiteral("/bin"));
        QFile script(recorder);
        script.open(QIODevice::WriteOnly);
        // printf repeats its format for each value, so every field ends in a NUL, even an empty
        // one. The nanoseconds at the front of the file name make names sort by time, and the pid
        // keeps two runs of the same instant apart. The record is written as ".part" and renamed
        // when complete, so runs() does not see half of one.
        script.write("#!/bin/sh\nd=\"$1\"; shift; f=\"$d/$(date +%s%N)-$$\"\n"
                     "printf '%s\\0' \"$$\" \"${XDG_ACTIVATION_TOKEN-<unset>}\" \"${DESKTOP_STARTUP_ID-<unset>}\" "
                     "\"$GIO_LAUNCHED_DESKTOP_FILE\" \"$GIO_LAUNCHED_DESKTOP_FILE_PID\" \"$@\" > \"$f.part\" && mv \"$f.part\" \"$f\"\n");
        // Closing writes out QFile's buffer. It also has to come before the first launch, as Linux
        // can refuse to run a file that is still open for writing.
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
};

// Built on the first call, which comes from the fixture's initialiser and not from program
// start-up, so merely listing the tests starts no bus. Later tests in the same process get the
// same instance.
Desktop &desktop()
{
    static Desktop instance;
    return instance;
}

// GoogleTest makes a new instance for each test, and the members are initialised in the order they
// are declared. The shared desktop therefore comes first, then the removal of old records, then
// the paths, the workspace and the bus connection that are built from it.
class Launching : public ::testing::Test {
protected:
    Desktop &session = desktop();
    // The desktop is shared by the tests of a process, and what the browsers of earlier tests
    // recorded is not this test's.
    const bool m_recordsCleared = QDir(session.xdg.root() + QStringLiteral("/runs")).removeRecursively()
                               && QDir(session.xdg.root() + QStringLiteral("/records")).removeRecursively();
    // Must stay above the workspace, which is constructed from it, and is also where writeEntry()
    // puts the desktop files.
    QString applications = session.xdg.dataHome() + QStringLiteral("/applications");
    FolderWorkspace workspace{applications};
    LogCapture log;
    EventLoopScheduler scheduler;
    // A connection of Qt's own to the private bus, opened by address, so it does not depend on
    // which bus Qt would take for the session's. Qt keeps connections by name.
    QDBusConnection bus = QDBusConnection::connectToBus(session.bus->address(), QStringLiteral("launcher"));

    // A browser still running after 500 ms counts as having opened its link. The failing scripts
    // end at once, well inside that window, while the one that is meant to outlast it sleeps for 3
    // s.
    BrowserLauncher::Limits quick()
    {
        BrowserLauncher::Limits limits;
        limits.earlyExitWindow = std::chrono::milliseconds(500);
        return limits;
    }

    // The id serves as both the visible name and the file name. The Exec text goes in as it
    // stands, so any quoting or escaping it needs is up to the caller. The path of the entry is
    // returned, for comparison with what the browser or the log says.
    QString writeEntry(const QString &id, const QString &exec, const QStringList &extraLines = {})
    {
        QString text = QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\n").arg(id, exec);
        for (const QString &line : extraLines)
            text += line + u'\n';
        return session.xdg.writeEntry(applications, id + QStringLiteral(".desktop"), text);
    }

    // One folder for each id, below the "runs" folder that the fixture empties before each test.
    // It goes into the Exec line as the recorder's first argument, which the script shifts away,
    // so it does not show up among the recorded arguments.
    QString records(const QString &id) const { return session.xdg.root() + QStringLiteral("/runs/") + id; }

    // A browser whose command is the recorder, with `fieldCodes` where its Exec line takes links.
    QString addRecorder(const QString &id, const QString &beforeLink = {}, const QString &fieldCodes = QStringLiteral("%u"))
    {
        // The recorder does not make its folder; without it the redirection would fail and nothing
        // would be recorded.
        QDir().mkpath(records(id));
        // There is no space between %3 and %4, so that `beforeLink` can also join the link to a
        // word; text that should stand apart must end in a space. By default the line is
        // "<root>/bin/recorder <root>/runs/<id> %u". All four values are filled in by one arg()
        // call, so a '%' inside one of them is not taken for a marker.
        return writeEntry(id, QStringLiteral("%1 %2 %3%4").arg(session.recorder, records(id), beforeLink, fieldCodes));
    }

    // A browser whose command is a shell script with this body.
    QString addScripted(const QString &id, const QString &body, const QString &fieldCodes = QStringLiteral("%u"),
                        const QStringList &extraLines = {})
    {
        const QString path = session.xdg.root() + QStringLiteral("/bin/") + id;
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n%1\n").arg(body).toUtf8());
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        // With empty `fieldCodes` the command has no place for a link at all, which is how the
        // entry that takes nothing is made.
        return writeEntry(id, path + u' ' + fieldCodes, extraLines);
    }

    // Reads the records as they are now, in the order of their names and so of the times at which
    // the scripts ran. When one launch was recorded before the next was made, `runs(id)[1]` is
    // therefore the second launch.
    QList<BrowserRun> runs(const QString &id) const
    {
        QList<BrowserRun> out;
        const QDir dir(records(id));
        for (const QString &name : dir.entryList(QDir::Files, QDir::Name)) {
            if (name.endsWith(QLatin1String(".part")))
                continue;
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Since each field ends in a NUL, the split leaves an empty piece after the last one.
            // A run with one link writes five fixed fields and one argument: six NULs, seven
            // pieces, and six once the last is dropped. An empty file leaves nothing and is passed
            // over by the size check.
            QList<QByteArray> fields = file.readAll().split('\0');
            fields.removeLast();
            if (fields.size() < 5)
                continue;
            const auto optional = [](const QByteArray &value) -> std::optional<QString> {
                return value == "<unset>" ? std::nullopt : std::optional<QString>(QString::fromUtf8(value));
            };
            BrowserRun run{fields[0].toLongLong(), optional(fields[1]), optional(fields[2]),
                    QString::fromUtf8(fields[3]), QString::fromUtf8(fields[4]), {}};
            // Whatever follows the five fixed fields is an argument. Empty arguments are kept, so
            // a launch that passed an empty word does not look like one that passed none.
            for (const QByteArray &argument : fields.mid(5))
                run.arguments << QString::fromUtf8(argument);
            out << run;
        }
        return out;
    }

    // Does not fail by itself: after 10 s it returns the runs that are there, which may be fewer
    // than asked for, or more. Callers have to check the size before they index into the list.
    QList<BrowserRun> waitForRuns(const QString &id, int count)
    {
        waitUntil([&] { return runs(id).size() >= count; }, 10000);
        return runs(id);
    }

    // The launcher's lines that mention `text`, once `count` of them are there.
    QList<LogCapture::Entry> linesAbout(const QString &text, int count = 1, int timeoutMs = 10000)
    {
        const auto about = [&] {
            QList<LogCapture::Entry> lines = log.entries(kCategory);
            lines.removeIf([&](const LogCapture::Entry &line) { return !line.message.contains(text); });
            return lines;
        };
        // The result of the wait is dropped on purpose. On a timeout the caller gets too few lines
        // and its own check on the size reports that.
        waitUntil([&] { return about().size() >= count; }, timeoutMs);
        // A little longer, so that a second line would show.
        waitUntil([] { return false; }, 100);
        return about();
    }
};

} // namespace

// Opens all the links at once and compares what the recorder received with the text that was
// given. Each link must arrive as a single argument, unchanged by GLib, by the quoting of the Exec
// line or by a shell.
TEST_F(Launching, EveryLinkReachesTheBrowserAsTheTextThatWasRouted)
{
    // With gvfs, GLib would hand %u a path or a rewritten URI wherever it could make one.
    ASSERT_STREQ(G_OBJECT_TYPE_NAME(g_vfs_get_default()), "GDaemonVfs") << "gvfs is not installed";
    const QString entry = addRecorder(QStringLiteral("org.example.Recorder"));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    // The links differ in what could go wrong: capitals in the host, percent escapes and quotes;
    // shell syntax and field codes, which must not be expanded a second time; letters outside
    // ASCII; schemes without a host; and file links, which GLib could turn into paths, losing the
    // query or the fragment.
    const QStringList links{
        QStringLiteral("https://Example.COM/a%20b/%E2%82%AC?q='quoted'&r=\"double\""),
        QStringLiteral("https://example.com/$(touch /tmp/pwned);rm -rf ~;`id`|cat&x %u %f"),
        QStringLiteral("https://example.com/\u00fcber/\u65e5\u672c?\u00e9=1#Frag"),
        QStringLiteral("about:preferences"),
        QStringLiteral("mailto:someone@example.com?subject=Hi%20there"),
        QStringLiteral("file:///tmp/page.html?query=1#fragment"),
        QStringLiteral("file:///tmp/page.html?query=1"),
        QStringLiteral("file:///tmp/a%20b.html"),
    };
    for (const QString &link : links)
        launcher.open({link, QStringLiteral("org.example.Recorder"), {}});

    const QList<BrowserRun> got = waitForRuns(QStringLiteral("org.example.Recorder"), int(links.size()));
    ASSERT_EQ(got.size(), links.size());
    QStringList arrived;
    for (const BrowserRun &run : got) {
        // More than one argument would mean that the link was split at a space or a quote.
        EXPECT_EQ(run.arguments.size(), 1) << run.arguments.join(u' ').toStdString();
        arrived << run.arguments.value(0);
        // Its own launch record, naming its own process.
        EXPECT_EQ(run.launchedFile, entry);
        // GLib's launch record carries the pid in a variable that has to be set for the process
        // itself, so it must equal the `$$` the script saw.
        EXPECT_EQ(run.launchedPid, QString::number(run.pid));
    }
    // Looks each link up and ignores the order, since the recorders run side by side and may
    // finish in any order.
    for (const QString &link : links)
        EXPECT_TRUE(arrived.contains(link)) << link.toStdString() << " arrived as none of " << arrived.join(u' ').toStdString();
    // The second link contains `$(touch /tmp/pwned)`, so this file would appear if a shell had
    // evaluated the link.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/pwned")));
}

// All the cases are launched first and checked afterwards, so their processes overlap and their
// log lines may mix. Each case has an id of its own, by which its one line is found again.
TEST_F(Launching, EachOutcomeIsLoggedOnceAtItsLevel)
{
    struct Case {
        const char *what;
        QString id;
        QString entry;   // the desktop file, when it matters to the message
        QtMsgType type;
        QString message; // with "<link>" for the link and "<entry>" for the desktop file
        // False where the reason after the colon comes from the system: then only the beginning is
        // compared, and that some reason follows it.
        bool wholeMessage = true;
    };
    // A failure is explained by the browser's trimmed standard error where that is readable: "  no
    // way \n\n" becomes "no way", and white space alone leaves nothing after the colon. The bytes
    // \377\376 are not valid UTF-8, so that message gives the exit code, 3, instead. Entries that
    // cannot take a link are reported as failed launches, before any script of theirs could say
    // something.
    const QList<Case> cases{
        {"hands the link over and ends", QStringLiteral("app.Ends"), addScripted(QStringLiteral("app.Ends"), QStringLiteral("exit 0")),
         QtDebugMsg, QStringLiteral("Successfully opened <link> in app.Ends")},
        {"runs on past the window", QStringLiteral("app.RunsOn"), addScripted(QStringLiteral("app.RunsOn"), QStringLiteral("exec sleep 3 >/dev/null")),
         QtDebugMsg, QStringLiteral("Successfully opened <link> in app.RunsOn")},
        {"fails with a message", QStringLiteral("app.Fails"),
         addScripted(QStringLiteral("app.Fails"), QStringLiteral("printf '  no way \\n\\n' >&2; exit 1")), QtCriticalMsg,
         QStringLiteral("Failed to open <link> in app.Fails: no way")},
        {"fails saying only white space", QStringLiteral("app.Blank"),
         addScripted(QStringLiteral("app.Blank"), QStringLiteral("printf ' \\n\\t' >&2; exit 1")), QtCriticalMsg,
         QStringLiteral("Failed to open <link> in app.Blank: ")},
        {"fails saying what is not UTF-8", QStringLiteral("app.Bytes"),
         addScripted(QStringLiteral("app.Bytes"), QStringLiteral("printf '\\377\\376' >&2; exit 3")), QtCriticalMsg,
         QStringLiteral("Failed to open <link> in app.Bytes: exit code 3")},
        {"is killed", QStringLiteral("app.Killed"), addScripted(QStringLiteral("app.Killed"), QStringLiteral("kill -9 $$")),
         QtCriticalMsg, QStringLiteral("Failed to open <link> in app.Killed: killed by signal 9")},
        {"is not installed", QStringLiteral("app.Missing"), QString(), QtCriticalMsg,
         QStringLiteral("No application found for bundle ID: app.Missing")},
        {"takes only files", QStringLiteral("app.Files"), addScripted(QStringLiteral("app.Files"), QStringLiteral("exit 0"), QStringLiteral("%f")),
         QtCriticalMsg, QStringLiteral("Failed to launch <entry> for <link> in app.Files: its command takes files, not links (%f or %F but no %u or %U)")},
        {"takes nothing", QStringLiteral("app.Nothing"), addScripted(QStringLiteral("app.Nothing"), QStringLiteral("exit 0"), QString()),
         QtCriticalMsg, QStringLiteral("Failed to launch <entry> for <link> in app.Nothing: its command takes no links (no %u or %U)")},
        {"cannot start in its folder", QStringLiteral("app.NoFolder"),
         addScripted(QStringLiteral("app.NoFolder"), QStringLiteral("exit 0"), QStringLiteral("%u"), {QStringLiteral("Path=/nonexistent/folder")}),
         QtCriticalMsg, QStringLiteral("Failed to launch <entry> for <link> in app.NoFolder: "), false},
    };
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    for (const Case &c : cases)
        launcher.open({QStringLiteral("https://x.example/") + c.id, c.id, {}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString link = QStringLiteral("https://x.example/") + c.id;
        // Searched by id and not by link, because the line for an application that is not
        // installed does not contain the link.
        const QList<LogCapture::Entry> lines = linesAbout(c.id);
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].type, c.type);
        QString expected = c.message;
        // The entry is null for the case that is not installed, but its message has no "<entry>"
        // to replace either.
        expected.replace(QStringLiteral("<link>"), link).replace(QStringLiteral("<entry>"), c.entry);
        if (c.wholeMessage)
            EXPECT_EQ(lines[0].message, expected);
        else
            EXPECT_TRUE(lines[0].message.startsWith(expected) && lines[0].message.size() > expected.size())
                << lines[0].message.toStdString();
    }
}

TEST_F(Launching, WithoutACapturedStandardErrorAFailureNamesItsStatus)
{
    addScripted(QStringLiteral("app.Fails"), QStringLiteral("echo boom >&2; exit 4"));
    BrowserLauncher::Limits limits = quick();
    // With no stream to capture, the script's "boom" cannot be quoted, and the message has to fall
    // back on the exit status, 4.
    limits.capturedStreams = 0;
    BrowserLauncher launcher(workspace, bus, scheduler, limits);
    launcher.open({QStringLiteral("https://x.example/"), QStringLiteral("app.Fails"), {}});
    const QList<LogCapture::Entry> lines = linesAbout(QStringLiteral("https://x.example/"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].message, "Failed to open https://x.example/ in app.Fails: exit code 4");
}

// Two kinds of browser are each opened once with a token and once without. A spawned command gets
// the token in its environment, a browser on the bus in the data of the call. Without a token
// neither may get anything, though this process has both variables set and a child would normally
// inherit them.
TEST_F(Launching, AFocusTokenGoesToTheLaunchOfItsOwnLinkOnly)
{
    // Meant for this program when it was started; never for the browsers it starts.
    qputenv("XDG_ACTIVATION_TOKEN", "token-of-pathwick");
    qputenv("DESKTOP_STARTUP_ID", "token-of-pathwick");
    addRecorder(QStringLiteral("org.example.Exec"));
    session.xdg.addBusBrowser(QStringLiteral("org.example.Bus"), QStringLiteral("Bus"), QStringLiteral(PATHWICK_BUS_BROWSER));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    launcher.open({QStringLiteral("https://x.example/with"), QStringLiteral("org.example.Exec"), QStringLiteral("token-1")});
    launcher.open({QStringLiteral("https://x.example/without"), QStringLiteral("org.example.Exec"), {}});
    launcher.open({QStringLiteral("https://x.example/bus-with"), QStringLiteral("org.example.Bus"), QStringLiteral("token-2")});
    launcher.open({QStringLiteral("https://x.example/bus-without"), QStringLiteral("org.example.Bus"), {}});

    // Keyed by link, because either of the two recorders may finish first.
    QMap<QString, BrowserRun> exec;
    for (const BrowserRun &run : waitForRuns(QStringLiteral("org.example.Exec"), 2))
        exec.insert(run.arguments.value(0), run);
    ASSERT_EQ(exec.size(), 2);
    EXPECT_EQ(exec["https://x.example/with"].activationToken, QString("token-1"));
    EXPECT_EQ(exec["https://x.example/with"].startupID, QString("token-1"));
    // Not only different from this program's token but absent: a variable set to an empty string
    // would have a value here and fail.
    EXPECT_FALSE(exec["https://x.example/without"].activationToken.has_value());
    EXPECT_FALSE(exec["https://x.example/without"].startupID.has_value());

    ASSERT_TRUE(waitUntil([&] { return session.xdg.received(QStringLiteral("org.example.Bus")).size() == 2; }, 10000))
        << session.bus->log().toStdString();
    QMap<QString, QStringList> overBus;
    // The first word of a received call is the link; the rest is the data sent with it, as
    // "key=value".
    for (const QStringList &call : session.xdg.received(QStringLiteral("org.example.Bus")))
        overBus.insert(call.value(0), call.mid(1));
    EXPECT_EQ(overBus["https://x.example/bus-with"], (QStringList{"activation-token=token-2", "desktop-startup-id=token-2"}));
    EXPECT_EQ(overBus["https://x.example/bus-without"], QStringList());
    // The environment belongs to the process, so tests that run after this one in the same process
    // would otherwise start with these tokens.
    qunsetenv("XDG_ACTIVATION_TOKEN");
    qunsetenv("DESKTOP_STARTUP_ID");
}

// One browser has a service that the bus can start, the other has only its entry. The first must
// get the link with its space and quotes as given, in a single call. For the second, the error of
// the bus must end up in the log.
TEST_F(Launching, ABrowserTheBusStartsGetsItsLinkThroughThisProgramsOwnCall)
{
    session.xdg.addBusBrowser(QStringLiteral("org.example.Bus"), QStringLiteral("Bus"), QStringLiteral(PATHWICK_BUS_BROWSER));
    session.xdg.addBusBrowser(QStringLiteral("org.example.NoService"), QStringLiteral("No service"), QString());
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    const QString link = QStringLiteral("https://x.example/a b?c='d'#e");
    launcher.open({link, QStringLiteral("org.example.Bus"), {}});
    launcher.open({QStringLiteral("https://x.example/lost"), QStringLiteral("org.example.NoService"), {}});

    ASSERT_TRUE(waitUntil([&] { return !session.xdg.received(QStringLiteral("org.example.Bus")).isEmpty(); }, 10000));
    EXPECT_EQ(session.xdg.received(QStringLiteral("org.example.Bus")), (QList<QStringList>{{link}}));
    const QList<LogCapture::Entry> done = linesAbout(link);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0].message, QStringLiteral("Successfully opened %1 in org.example.Bus").arg(link));
    const QList<LogCapture::Entry> lost = linesAbout(QStringLiteral("https://x.example/lost"));
    ASSERT_EQ(lost.size(), 1);
    EXPECT_EQ(lost[0].type, QtCriticalMsg);
    // Only the start of the bus daemon's sentence is compared; how it goes on is left to the
    // daemon.
    EXPECT_TRUE(lost[0].message.startsWith(QStringLiteral("Failed to open https://x.example/lost in org.example.NoService: ")
                                           + QStringLiteral("The name org.example.NoService was not provided")))
        << lost[0].message.toStdString();
}

// Leaves 40 calls without an answer and then opens five links in another browser. If launches
// waited for one another, or took turns on a limited number of pending calls below 40, the five
// would not arrive in time.
TEST_F(Launching, ABusBrowserThatNeverAnswersHoldsUpNoOtherBrowser)
{
    session.xdg.addBusBrowser(QStringLiteral("org.example.Silent"), QStringLiteral("Silent"), QStringLiteral(PATHWICK_BUS_BROWSER),
                              {QStringLiteral("--never-answer")});
    addRecorder(QStringLiteral("org.example.Other"));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    constexpr int kSilent = 40;
    for (int i = 0; i < kSilent; ++i)
        launcher.open({QStringLiteral("https://silent.example/%1").arg(i), QStringLiteral("org.example.Silent"), {}});
    // All 40 calls must have reached the browser before the other links are opened; otherwise
    // these could slip through before the silent browser holds anything up.
    ASSERT_TRUE(waitUntil([&] { return session.xdg.received(QStringLiteral("org.example.Silent")).size() == kSilent; }, 10000))
        << session.bus->log().toStdString();
    QStringList others;
    for (int i = 0; i < 5; ++i) {
        others << QStringLiteral("https://other.example/%1").arg(i);
        launcher.open({others.last(), QStringLiteral("org.example.Other"), {}});
    }
    QStringList arrived;
    for (const BrowserRun &run : waitForRuns(QStringLiteral("org.example.Other"), int(others.size())))
        arrived << run.arguments.value(0);
    // The recorders finish in any order. Sorting as text gives back the order of `others` because
    // the numbers 0 to 4 have one digit each.
    arrived.sort();
    EXPECT_EQ(arrived, others);
    ASSERT_TRUE(waitUntil([&] { return log.messages(kCategory).filter(QStringLiteral("//other.example/")).size() == others.size(); }));
    // All this while each call to the silent browser is still waiting for its answer.
    EXPECT_TRUE(log.messages(kCategory).filter(QStringLiteral("//silent.example/")).isEmpty());
}

// Runs finish() twice: with nothing under way, when the callback comes within the call itself, and
// with 20 links on their way plus one that gets no answer. That last one keeps it waiting until
// the bound of 1.5 s, after which the link is logged as failed.
TEST_F(Launching, FinishingWaitsForEveryLinkUpToItsBoundAndNamesEachThatWasNotOpened)
{
    session.xdg.addBusBrowser(QStringLiteral("org.example.Silent"), QStringLiteral("Silent"), QStringLiteral(PATHWICK_BUS_BROWSER),
                              {QStringLiteral("--never-answer")});
    addRecorder(QStringLiteral("org.example.Other"));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    bool finished = false;
    const auto finish = [&] { launcher.finish(std::chrono::milliseconds(1500), [&] { finished = true; }); };

    // Nothing on its way: done at once.
    finish();
    EXPECT_TRUE(finished);

    // The first call has set the flag, so it is cleared before the second use of the same lambda.
    finished = false;
    QStringList others;
    for (int i = 0; i < 20; ++i) {
        others << QStringLiteral("https://other.example/%1").arg(i);
        launcher.open({others.last(), QStringLiteral("org.example.Other"), {}});
    }
    finish();
    // With launches under way the callback must not come from within finish(), but later from the
    // event loop.
    EXPECT_FALSE(finished);
    // Links given while finishing count too.
    launcher.open({QStringLiteral("https://silent.example/late"), QStringLiteral("org.example.Silent"), {}});
    ASSERT_TRUE(waitUntil([&] { return finished; }, 10000));
    // The link that was given up on counts as settled as well; nothing may be left over once the
    // callback has run.
    EXPECT_EQ(launcher.unsettled(), 0);
    EXPECT_EQ(waitForRuns(QStringLiteral("org.example.Other"), int(others.size())).size(), others.size());
    // The spawned browsers are not waited for beyond their start: each is logged as opened.
    EXPECT_EQ(linesAbout(QStringLiteral("Successfully opened https://other.example/"), int(others.size())).size(), others.size());
    const QList<LogCapture::Entry> silent = linesAbout(QStringLiteral("//silent.example/"));
    ASSERT_EQ(silent.size(), 1);
    EXPECT_EQ(silent[0].message, QStringLiteral("Failed to open https://silent.example/late in org.example.Silent: "
                                                "Pathwick quit before the launch finished"));
    EXPECT_EQ(silent[0].type, QtCriticalMsg);

    // Once given up on, a late answer logs nothing more.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(linesAbout(QStringLiteral("//silent.example/")).size(), 1);
}

TEST_F(Launching, LinksToOneBrowserStartItInTheOrderTheyCame)
{
    addRecorder(QStringLiteral("org.example.Ordered"));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    QStringList links;
    for (int i = 0; i < 12; ++i) {
        links << QStringLiteral("https://x.example/%1").arg(i);
        launcher.open({links.last(), QStringLiteral("org.example.Ordered"), {}});
    }
    // The records are sorted by when each script got to run `date`, which the kernel's scheduling
    // can shuffle. The order of the spawns is therefore taken from the pids.
    QList<BrowserRun> got = waitForRuns(QStringLiteral("org.example.Ordered"), int(links.size()));
    ASSERT_EQ(got.size(), links.size());
    // Process ids grow in the order of the spawns, unless they wrap around.
    std::sort(got.begin(), got.end(), [](const BrowserRun &a, const BrowserRun &b) { return a.pid < b.pid; });
    QStringList order;
    for (const BrowserRun &run : got)
        order << run.arguments.value(0);
    // Undoes a wrap of the pids. If links 0 to 4 got high pids and 5 to 11 low ones, sorting gives
    // 5 to 11, then 0 to 4; moving the front to the back until link 0 leads restores 0 to 11.
    // Links that were really started out of order stay out of order.
    while (order.first() != links.first())
        order.append(order.takeFirst());
    EXPECT_EQ(order, links);
}

TEST_F(Launching, AFlatpakCommandGetsTheLinkBetweenItsMarkers)
{
    // Flatpak's exports forward the link between "@@u" and "@@"; arguments added for a launch
    // go in front of that group.
    const QString id = QStringLiteral("org.example.Flatpak");
    // The trailing space after "@@u" is needed, since addRecorder() puts the field codes straight
    // after this text. The Exec line then ends in "@@u %u @@".
    addRecorder(id, QStringLiteral("run --branch=stable --arch=x86_64 --command=app --file-forwarding org.example.App @@u "),
                QStringLiteral("%u @@"));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    const QString link = QStringLiteral("https://x.example/a b");
    launcher.open({link, id, {}});
    ASSERT_EQ(waitForRuns(id, 1).size(), 1);
    const QStringList base{QStringLiteral("run"), QStringLiteral("--branch=stable"), QStringLiteral("--arch=x86_64"),
                           QStringLiteral("--command=app"), QStringLiteral("--file-forwarding"), QStringLiteral("org.example.App")};
    const QStringList group{QStringLiteral("@@u"), link, QStringLiteral("@@")};
    EXPECT_EQ(runs(id)[0].arguments, base + group);

    // Holds an apostrophe, spaces, double quotes and a field code. If the added arguments are
    // written into an Exec line, all of these must be escaped, or the words would be split or the
    // %u replaced by the link.
    const QStringList extra{QStringLiteral("--profile"), QStringLiteral("/home/me/it's a %u \"profile\"")};
    launcher.open({link, id, {}}, extra);
    ASSERT_EQ(waitForRuns(id, 2).size(), 2);
    // The first launch was recorded before this one was made, so index 1 is sure to be the second
    // run.
    EXPECT_EQ(runs(id)[1].arguments, base + extra + group);
}

// Launches the same link twice for each combination, once directly and once through GLib, and
// compares the recorded arguments and environments as text. Whatever the direct way leaves out or
// adds shows up as a difference, apart from the pid, which is bound to differ.
TEST_F(Launching, ACommandStartedWithoutGLibsHelperGetsWhatGLibWouldGiveIt)
{
    // Writes its arguments, then its environment sorted, and its own pid; the launch record's
    // pid must be that pid whoever started it, everything else the same both ways.
    const QString script = session.xdg.root() + QStringLiteral("/bin/environment-recorder");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\nd=\"$1\"; shift; f=\"$d/$$\"\n"
               "{ printf '%s\\n' \"$$\" \"$@\"; echo ---; env | grep -v '^GIO_LAUNCHED_DESKTOP_FILE_PID=' | sort;"
               " echo \"pid record: $GIO_LAUNCHED_DESKTOP_FILE_PID\"; } > \"$f.part\" && mv \"$f.part\" \"$f\"\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    const QString folder = records(QStringLiteral("org.example.Both"));
    QDir().mkpath(folder);
    // Returns one launch's record in a form that can be compared with another's. The request
    // carries the same token each time, so the launch variables do not differ between the two
    // ways.
    const auto launchAndRead = [&](const QString &link, const QStringList &extra, DesktopEntryLaunch::Spawning spawning) {
        const DesktopEntryLaunch::Outcome outcome = DesktopEntryLaunch::launch(
            workspace, {link, QStringLiteral("org.example.Both"), QStringLiteral("token-1")}, extra, -1, spawning);
        EXPECT_EQ(outcome.kind, DesktopEntryLaunch::Outcome::Kind::spawned) << outcome.reason.toStdString();
        // Nothing was started. Going on would also be wrong for waitpid(), to which 0 and -1 do
        // not mean one particular child.
        if (outcome.pid <= 0)
            return QString();
        ::waitpid(outcome.pid, nullptr, 0);
        // The script names its file after its pid and renames it into place before it ends, so
        // once waitpid() has returned the record is complete.
        QFile record(folder + u'/' + QString::number(outcome.pid));
        if (!record.open(QIODevice::ReadOnly))
            return QStringLiteral("no record");
        QString text = QString::fromUtf8(record.readAll());
        record.remove();
        // The recorder's own pid, written first, stands for itself in the launch record.
        const QString pid = text.section(u'\n', 0, 0);
        // For pid 4711 the line "pid record: 4711" becomes "pid record: own". If the launch record
        // named another process, nothing is replaced and the check for "own" below fails.
        text.replace(QStringLiteral("pid record: ") + pid + u'\n', QStringLiteral("pid record: own\n"));
        // Drops the first line, the pid, which would differ between any two launches.
        return text.section(u'\n', 1);
    };
    struct Case {
        const char *what;
        QString fieldCodes; // after the recorder and its folder
        QStringList extraLines;
        bool linkAsGiven = true; // GLib makes %f of a file: link a path, and gives it nothing else
    };
    const QList<Case> cases{
        {"the link alone", QStringLiteral("%u"), {}},
        {"several links", QStringLiteral("--new-window %U"), {}},
        {"quoted words and escapes", QStringLiteral("'one word' \"two \\\"3\\\"\" a\\\\ b %u"), {}},
        {"a second field code that gets nothing", QStringLiteral("%u %U tail"), {}},
        {"a percent sign", QStringLiteral("100%% --x=%u"), {}},
        {"the link inside a word", QStringLiteral("--url=%u"), {}},
        {"the entry's icon and name, which GLib fills in", QStringLiteral("%i %c %u"), {QStringLiteral("Icon=web-browser")}},
        {"a file code before the link", QStringLiteral("%f %u"), {}, false},
    };
    const QStringList links{QStringLiteral("https://example.com/it's \"x\" $(id) `id` %u \\ ;|&"),
                            QStringLiteral("file:///tmp/a%20b.html?q#f")};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The same entry is written again for each case, so the launch has to work from its
        // present contents.
        writeEntry(QStringLiteral("org.example.Both"), QStringLiteral("%1 %2 %3").arg(script, folder, c.fieldCodes), c.extraLines);
        for (const QString &link : links) {
            for (const QStringList &extra : {QStringList(), QStringList{QStringLiteral("--profile"), QStringLiteral("a b")}}) {
                const QString direct = launchAndRead(link, extra, DesktopEntryLaunch::Spawning::directWhereGLibAddsNothing);
                const QString glib = launchAndRead(link, extra, DesktopEntryLaunch::Spawning::throughGLib);
                EXPECT_EQ(direct, glib) << link.toStdString();
                // Checking the direct launch is enough here and below, as its text has just been
                // compared with GLib's.
                EXPECT_TRUE(direct.contains(QStringLiteral("\npid record: own\n"))) << direct.toStdString();
                // The line break ties the match to the end of an argument, so it holds for
                // "--url=<link>" too, but not for a link with something added. Where `linkAsGiven`
                // is false, the unchanged link must not appear at all.
                EXPECT_EQ(direct.contains(link + u'\n'), c.linkAsGiven) << direct.toStdString();
            }
        }
    }
}

TEST_F(Launching, TheRequestsProfileAndPrivateWindowReachTheBrowserOrAreWarnedAbout)
{
    // The Firefox profiles are looked up below the home folder, so it is moved into the fixture;
    // the expected "--profile" path starts there.
    qputenv("HOME", session.xdg.root().toUtf8());
    // The ASSERT inside returns from this lambda only, not from the test.
    const auto write = [](const QString &path, const QByteArray &contents) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    };
    const QString mozilla = session.xdg.root() + QStringLiteral("/.mozilla/firefox");
    // IsRelative=1 makes Path relative to the folder of profiles.ini, so the profile "x7k2.Work"
    // must reach the browser as the full path of that folder.
    write(mozilla + QStringLiteral("/profiles.ini"), "[Profile0]\nName=Work\nIsRelative=1\nPath=x7k2.Work\n");
    // The keys are profile folders and "name" is what the user sees. The request below gives the
    // folder, "Profile 1", not "Work".
    write(session.xdg.configHome() + QStringLiteral("/chromium/Local State"),
          R"({"profile":{"info_cache":{"Default":{"name":"Me"},"Profile 1":{"name":"Work"}}}})");
    addRecorder(QStringLiteral("firefox"));
    addRecorder(QStringLiteral("chromium"), {}, QStringLiteral("%U"));
    // A browser the bus would start runs its command when the launch needs arguments.
    addRecorder(QStringLiteral("microsoft-edge"), {}, QStringLiteral("%U"));
    // Replaces the entry that addRecorder() has just written, whose call is still needed for the
    // folder of records. No service is set up for it, so the link can only arrive through the
    // command.
    writeEntry(QStringLiteral("microsoft-edge"), QStringLiteral("%1 %2 %U").arg(session.recorder, records(QStringLiteral("microsoft-edge"))),
               {QStringLiteral("DBusActivatable=true")});
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    const QString link = QStringLiteral("https://x.example/");

    struct Case {
        QString bundleID;
        QString profile;
        bool privateWindow;
        QStringList arguments;
        QString warning;
    };
    // A profile that no longer exists does not stop the launch: the link is opened without a
    // profile argument and a warning is logged beside it.
    const QList<Case> cases{
        {"firefox", "x7k2.Work", true, {"--profile", mozilla + "/x7k2.Work", "--private-window", link}, {}},
        {"firefox", "gone.Old", false, {link}, "Profile \"gone.Old\" of firefox no longer exists"},
        {"chromium", "Profile 1", true, {"--profile-directory=Profile 1", "--incognito", link}, {}},
        {"microsoft-edge", "", true, {"--inprivate", link}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bundleID.toStdString() + " " + c.profile.toStdString());
        // One browser appears in two cases, so its earlier run is still among the records.
        // Counting from here makes got.last() the run of this case.
        const qsizetype before = runs(c.bundleID).size();
        LaunchRequest request{link, c.bundleID, {}};
        request.profile = c.profile;
        request.privateWindow = c.privateWindow;
        launcher.open(request);
        const QList<BrowserRun> got = waitForRuns(c.bundleID, int(before) + 1);
        ASSERT_EQ(got.size(), before + 1);
        EXPECT_EQ(got.last().arguments, c.arguments);
        if (!c.warning.isEmpty()) {
            const QList<LogCapture::Entry> lines = linesAbout(c.warning);
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines[0].type, QtWarningMsg);
        }
    }
}

TEST_F(Launching, ASpawnedBrowserMovesIntoAScopeOfItsOwnWhenTheSessionHasAUserManager)
{
    const QString id = QStringLiteral("firefox-esr");
    addRecorder(id);
    BrowserLauncher launcher(workspace, bus, scheduler, quick());

    // No user manager on this bus yet: the launch goes on as it would anyway.
    launcher.open({QStringLiteral("https://x.example/1"), id, {}});
    ASSERT_EQ(waitForRuns(id, 1).size(), 1);
    ASSERT_TRUE(waitUntil([&] { return !log.messages(QStringLiteral("com.zorvet.Pathwick.scope")).isEmpty(); }));
    EXPECT_EQ(linesAbout(QStringLiteral("https://x.example/1")).value(0).message, "Successfully opened https://x.example/1 in firefox-esr");
    const QStringList without = log.messages(QStringLiteral("com.zorvet.Pathwick.scope"));
    ASSERT_EQ(without.size(), 1);
    EXPECT_TRUE(without[0].startsWith(QStringLiteral("Process %1 stays in this program's scope").arg(runs(id)[0].pid)))
        << without[0].toStdString();
    // Said once for the session, not once for each launch.
    for (const char *link : {"https://x.example/again-1", "https://x.example/again-2", "https://x.example/again-3"})
        launcher.open({QString::fromUtf8(link), id, {}});
    ASSERT_EQ(waitForRuns(id, 4).size(), 4);
    ASSERT_TRUE(waitUntil([&] { return !linesAbout(QStringLiteral("https://x.example/again-3")).isEmpty(); }));
    EXPECT_EQ(log.messages(QStringLiteral("com.zorvet.Pathwick.scope")).filter(QStringLiteral("no systemd user manager")).size(), 1)
        << log.messages(QStringLiteral("com.zorvet.Pathwick.scope")).join(u'\n').toStdString();

    // The launcher learns of the user manager from the bus, a moment after it has come.
    SystemdStandIn systemd(session.bus->address());
    // Four links have been opened so far. As the launcher may not know of the manager yet, each
    // pass opens one more and gives it up to 200 ms to cause a call, until link 50 at the latest.
    // The count is also the number of records to wait for afterwards.
    int links = 4;
    while (systemd.calls().isEmpty() && links < 50) {
        launcher.open({QStringLiteral("https://x.example/%1").arg(++links), id, {}});
        waitUntil([&] { return !systemd.calls().isEmpty(); }, 200);
    }
    ASSERT_FALSE(systemd.calls().isEmpty());
    const SystemdStandIn::Call call = systemd.calls()[0];
    ASSERT_EQ(call.pids.size(), 1);
    // The scope holds the very process that was spawned for a link.
    const QList<BrowserRun> got = waitForRuns(id, links);
    EXPECT_TRUE(std::any_of(got.begin(), got.end(), [&](const BrowserRun &run) { return run.pid == call.pids[0]; }))
        << call.pids[0];
    // In unit names '-' separates the parts, so the one inside the id is escaped: "firefox-esr"
    // becomes "firefox\x2desr". Sixteen hexadecimal digits then tell the scopes of one browser
    // apart.
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^app-pathwick-firefox\\x2desr-[0-9a-f]{16}\.scope$)")).match(call.unit).hasMatch())
        << call.unit.toStdString();
    EXPECT_EQ(SystemdUnits::appIDFromUnitName(call.unit.toUtf8()), id);
    EXPECT_EQ(call.mode, "fail");
    EXPECT_EQ(call.slice, "app.slice");
}

// The script's first process ends with 0 at once, while its background part sleeps for 1 s, past
// the 500 ms window, and then writes 2000 lines. If nobody held the other end of its standard
// error any more, a write would fail or kill it, and the file `done` would not appear.
TEST_F(Launching, AChildThatKeepsWritingToStandardErrorOutlivesTheLaunch)
{
    // A browser that starts its real process in the background and ends: that process writes
    // to the same standard error long after anyone reads it.
    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("done"));
    addScripted(QStringLiteral("app.Forks"),
                QStringLiteral("( sleep 1; i=0; while [ $i -lt 2000 ]; do echo noise >&2 || exit 9; i=$((i+1)); done; touch '%1' ) & exit 0")
                    .arg(done));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    launcher.open({QStringLiteral("https://x.example/"), QStringLiteral("app.Forks"), {}});
    EXPECT_EQ(linesAbout(QStringLiteral("https://x.example/")).value(0).type, QtDebugMsg);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(done); }, 10000));
}

TEST_F(Launching, ABrowserGetsNoDescriptorOfThisProgramBeyondItsStandardStreams)
{
    // Opened the way a careless library might, without close-on-exec.
    QTemporaryDir dir;
    const QString secret = dir.filePath(QStringLiteral("secret"));
    // Without O_CLOEXEC a descriptor survives exec, so a plain fork and exec would hand this one
    // to the browser.
    const int leaky = ::open(QFile::encodeName(secret).constData(), O_CREAT | O_RDWR, 0600);
    // Below 3 it would be one of the standard streams, which the browser does get, and the test
    // would show nothing.
    ASSERT_GE(leaky, 3);
    const QString listing = dir.filePath(QStringLiteral("descriptors"));
    // Prints the number and the target of each descriptor the script holds, such as "0 /dev/null".
    // arg() fills in every %1, and the rename at the end means that the listing is complete as
    // soon as it exists.
    addScripted(QStringLiteral("app.Descriptors"),
                QStringLiteral("for f in /proc/$$/fd/*; do echo \"${f##*/} $(readlink $f)\"; done > '%1.part'; mv '%1.part' '%1'").arg(listing));
    BrowserLauncher launcher(workspace, bus, scheduler, quick());
    launcher.open({QStringLiteral("https://x.example/"), QStringLiteral("app.Descriptors"), {}});
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(listing); }, 10000));
    QFile file(listing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString descriptors = QString::fromUtf8(file.readAll());
    // An inherited descriptor would be listed with the path of its file as the target.
    EXPECT_FALSE(descriptors.contains(secret)) << descriptors.toStdString();
    EXPECT_TRUE(descriptors.startsWith(QStringLiteral("0 /dev/null\n"))) << descriptors.toStdString();
    ::close(leaky);
}
