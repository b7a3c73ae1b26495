/*
 * Runs BrowserLauncher against real child processes and judges it by what it logs and what the
 * children leave on disk. The LauncherLog tests use a shell snippet as the opener and a fake
 * clock, so that exit status, error output and running time are chosen by the test. The
 * LauncherGio tests use the real workspace and an event loop scheduler to check what reaches the
 * started application. Outcomes arrive through the event loop after open() has returned, so tests
 * that need one wait for its line or file before they compare.
 */
#include "platform/EventLoopScheduler.h"
#include "platform/linux/BrowserLauncher.h"
#include "platform/linux/LinuxWorkspace.h"
#include "support/FakeScheduler.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"
#include "support/XdgFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kCategory = QStringLiteral("com.zorvet.Pathwick.launcher");

// A workspace whose opener is whatever shell snippet the test wants; "missing" is not installed.
class ScriptedWorkspace : public Workspace {
public:
    QString program = QStringLiteral("/bin/sh");
    QString script;
    std::optional<QString> applicationLocation(const QString &id) const override
    {
        if (id == "missing")
            return std::nullopt;
        return QStringLiteral("/apps/") + id + QStringLiteral(".desktop");
    }
    OpenerCommand openerCommand(const QString &location, const QString &link) const override
    {
        // After `sh -c script`, the next argument becomes $0, so "opener" fills that slot and the
        // snippets find the location in $1 and the link in $2.
        return {program, {QStringLiteral("-c"), script, QStringLiteral("opener"), location, link}};
    }
};

class LauncherLog : public ::testing::Test {
protected:
    // Members are built in this order and destroyed in reverse, so the workspace and clock passed
    // to the launcher outlive it.
    LogCapture log;
    ScriptedWorkspace workspace;
    FakeScheduler clock;
    BrowserLauncher launcher{workspace, clock};

    // Waits for the launcher's one line about this launch.
    LogCapture::Entry onlyLine()
    {
        EXPECT_TRUE(waitUntil([&] { return !log.entries(kCategory).isEmpty(); }));
        // One more round of events gives a second, unwanted line the chance to show up before the
        // lines are counted.
        QCoreApplication::processEvents();
        const QList<LogCapture::Entry> entries = log.entries(kCategory);
        EXPECT_EQ(entries.size(), 1);
        // EXPECT_EQ does not stop the test, so an empty log must still yield an entry here, not an
        // index out of range.
        return entries.value(0, {QtDebugMsg, {}, {}});
    }
};

} // namespace

TEST_F(LauncherLog, ReportsEachOutcomeOnceAtItsLevel)
{
    struct Case {
        const char *what;
        const char *bundleID;
        const char *script;
        QtMsgType type;
        const char *message;
    };
    // The error text is trimmed before it is logged, so output of white space alone leaves nothing
    // after the colon. The octal bytes 377 376 can never be valid UTF-8, and then the exit code,
    // here 3, takes the place of the text.
    const Case cases[] = {
        {"not installed", "missing", "exit 0", QtCriticalMsg, "No application found for bundle ID: missing"},
        {"success", "app", "exit 0", QtDebugMsg, "Successfully opened https://x.example/ in app"},
        {"trimmed error", "app", "printf '  no way \\n\\n' >&2; exit 1", QtCriticalMsg,
         "Failed to open https://x.example/ in app: no way"},
        {"white space only", "app", "printf ' \\n\\t' >&2; exit 1", QtCriticalMsg,
         "Failed to open https://x.example/ in app: "},
        {"not UTF-8", "app", "printf '\\377\\376' >&2; exit 3", QtCriticalMsg,
         "Failed to open https://x.example/ in app: exit code 3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A capture for each case keeps the lines of earlier cases out of the count.
        LogCapture fresh;
        workspace.script = QString::fromUtf8(c.script);
        launcher.open(QStringLiteral("https://x.example/"), QString::fromUtf8(c.bundleID));
        EXPECT_TRUE(waitUntil([&] { return !fresh.entries(kCategory).isEmpty(); }));
        QCoreApplication::processEvents();
        const QList<LogCapture::Entry> entries = fresh.entries(kCategory);
        EXPECT_EQ(entries.size(), 1);
        if (entries.isEmpty())
            continue;
        EXPECT_EQ(entries[0].type, c.type);
        EXPECT_EQ(entries[0].message, QString::fromUtf8(c.message));
    }
}

TEST_F(LauncherLog, AnOpenerThatCannotStartIsNamedAndGivesUpItsPlace)
{
    workspace.program = QStringLiteral("/nonexistent/opener");
    // With a bound of 1 the second link can start only after the first has given up its place. The
    // fake clock is never advanced here, so the failed start itself must free the place, not a
    // timeout.
    BrowserLauncher oneAtATime(workspace, clock, 1);
    oneAtATime.open(QStringLiteral("https://x.example/1"), QStringLiteral("app"));
    oneAtATime.open(QStringLiteral("https://x.example/2"), QStringLiteral("app"));
    ASSERT_TRUE(waitUntil([&] { return log.entries(kCategory).size() == 2; }));
    for (const LogCapture::Entry &line : log.entries(kCategory)) {
        EXPECT_EQ(line.type, QtCriticalMsg);
        EXPECT_TRUE(line.message.startsWith("Failed to launch /nonexistent/opener for https://x.example/"))
            << line.message.toStdString();
    }
}

TEST_F(LauncherLog, ReturnsBeforeTheOpenerEndsAlsoWhenLinksMustWait)
{
    // Waiting for even one opener would take open() at least 1000 ms, which is the limit checked
    // below.
    workspace.script = QStringLiteral("sleep 1");
    BrowserLauncher oneAtATime(workspace, clock, 1);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 3; ++i)
        oneAtATime.open(QStringLiteral("https://x.example/%1").arg(i), QStringLiteral("app"));
    EXPECT_LT(timer.elapsed(), 1000);
    // Nothing is logged merely because a link was started or made to wait.
    EXPECT_TRUE(log.entries(kCategory).isEmpty());
}

TEST_F(LauncherLog, OpenersBeyondTheBoundWaitAndStartInTheOrderOfTheLinks)
{
    // Each opener notes when it starts and how many openers are running with it.
    QTemporaryDir dir;
    workspace.script = QStringLiteral("d='%1'; n=${2##*/}; mkdir \"$d/running/$n\"; echo \"$n\" >> \"$d/order\"; "
                                      "ls \"$d/running\" | wc -l >> \"$d/together\"; sleep 0.1; rmdir \"$d/running/$n\"")
                           .arg(dir.path());
    for (const int bound : {1, 3}) {
        SCOPED_TRACE(bound);
        // Clears the notes of the previous bound, since "order" and "together" are only ever
        // appended to. This removes the folder itself too, and mkpath creates it again along with
        // "running".
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.filePath(QStringLiteral("running")));
        LogCapture fresh;
        BrowserLauncher launcher(workspace, clock, bound);
        QStringList links;
        for (int i = 0; i < 12; ++i) {
            links << QString::number(i);
            launcher.open(QStringLiteral("https://queued.example/") + links.last(), QStringLiteral("app"));
        }
        // Only this test's lines: openers of earlier tests may still be ending.
        const auto ours = [&] {
            QList<LogCapture::Entry> lines = fresh.entries(kCategory);
            lines.removeIf([](const LogCapture::Entry &line) { return !line.message.contains("//queued.example/"); });
            return lines;
        };
        // With a bound of 1 the twelve sleeps of 0.1 s follow one another and take at least 1.2 s,
        // hence the generous limit.
        const bool allLogged = waitUntil([&] { return ours().size() == links.size(); }, 10000);
        EXPECT_TRUE(allLogged);
        if (!allLogged)
            continue;
        for (const LogCapture::Entry &line : ours())
            EXPECT_EQ(line.type, QtDebugMsg) << line.message.toStdString();

        const auto lines = [&](const char *name) {
            QFile file(dir.filePath(QString::fromLatin1(name)));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
        };
        // A link's place in this list may differ from its place in `links` by less than the bound.
        // With a bound of 1 the order must be exact; with 3, a start order of 1, 0, 2 passes
        // because no link is off by more than 1.
        const QStringList order = lines("order");
        QStringList once = order;
        // Sorted copies show that each link ran exactly once, whatever the order. Sorting is by
        // text, with "10" before "2", which does no harm because both lists are sorted alike.
        once.sort();
        QStringList expected = links;
        expected.sort();
        EXPECT_EQ(once, expected);
        // Openers running side by side may note their start in either order, never further apart.
        for (qsizetype i = 0; i < order.size(); ++i)
            EXPECT_LT(std::abs(links.indexOf(order[i]) - i), bound) << order.join(u' ').toStdString();
        int most = 0;
        for (const QString &count : lines("together"))
            most = std::max(most, count.trimmed().toInt());
        // A smaller number would mean that places stayed empty while links waited, a larger one
        // that the bound was exceeded.
        EXPECT_EQ(most, bound);
    }
}

TEST_F(LauncherLog, AnOpenerThatHangsGivesUpItsPlaceAndRunsOn)
{
    // The hanging opener ends only when the test lets it.
    QTemporaryDir dir;
    const QString release = dir.filePath(QStringLiteral("release"));
    // Only a link containing "hangs" enters the loop; the other matches no pattern, and its opener
    // ends at once with status 0.
    workspace.script = QStringLiteral("case \"$2\" in *hangs*) while [ ! -e '%1' ]; do sleep 0.02; done;; esac").arg(release);
    BrowserLauncher oneAtATime(workspace, clock, 1);
    oneAtATime.open(QStringLiteral("https://hangs.example/"), QStringLiteral("app"));
    oneAtATime.open(QStringLiteral("https://quick.example/"), QStringLiteral("app"));
    // Keeps out lines from openers of earlier tests that may still be ending.
    const auto ours = [&] { return log.messages(kCategory).filter(QRegularExpression("//(hangs|quick)\\.example/")); };
    // Reaching kSlowOpener frees the only place, so the quick link can start while the first
    // opener is still looping.
    clock.advanceBy(BrowserLauncher::kSlowOpener);
    ASSERT_TRUE(waitUntil([&] { return ours().size() == 1; }, 10000));
    QFile marker(release);
    // Opening the file for writing creates it, and that ends the hanging opener's loop.
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    ASSERT_TRUE(waitUntil([&] { return ours().size() == 2; }, 10000));
    // The quick link comes first although it was opened second. The slow opener's success is still
    // logged when it ends, and giving up its place added no line of its own.
    EXPECT_EQ(ours(), (QStringList{"Successfully opened https://quick.example/ in app", "Successfully opened https://hangs.example/ in app"}));
}

TEST_F(LauncherLog, OutputOfAChildThatOutlivesTheOpenerDoesNotKillIt)
{
    // The browser inherits the opener's standard error and keeps writing after it exits.
    QTemporaryDir dir;
    const QString done = dir.filePath(QStringLiteral("done"));
    // Ignoring SIGPIPE turns a write to a closed pipe into a failing echo, and the subshell then
    // exits with 9 before it reaches touch. The "done" file therefore proves that all 2000 lines
    // could be written after the opener had exited.
    workspace.script = QStringLiteral("( trap '' PIPE; sleep 0.5; i=0; while [ $i -lt 2000 ]; do echo noise >&2 || exit 9; i=$((i+1)); done; touch '%1' ) & exit 0").arg(done);
    launcher.open(QStringLiteral("https://x.example/"), QStringLiteral("app"));
    EXPECT_EQ(onlyLine().type, QtDebugMsg);
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(done); }, 10000));
}

// The real opener: a desktop entry in a private XDG tree, launched through `gio launch`.
TEST(LauncherGio, DeliversTheLinkUnchangedToTheApplication)
{
    XdgFixture xdg;
    xdg.addBrowser(QStringLiteral("org.example.Fake"), QStringLiteral("Fake"));
    xdg.exportEnvironment(); // this process has not used GIO yet
    LinuxWorkspace workspace;
    EventLoopScheduler scheduler;
    BrowserLauncher launcher(workspace, scheduler);
    LogCapture log;

    // These cover an upper-case host and percent escapes, quotes, shell syntax with spaces, and
    // characters outside ASCII. Normalising, re-encoding or shell expansion on the way would
    // change at least one of them.
    const QStringList links{
        QStringLiteral("https://Example.COM/a%20b/%E2%82%AC?q='quoted'&r=\"double\""),
        QStringLiteral("https://example.com/$(touch /tmp/pwned);rm -rf ~;`id`|cat&x"),
        QStringLiteral("https://example.com/\u00fcber/\u65e5\u672c?\u00e9=1#Frag"),
    };
    for (const QString &link : links)
        launcher.open(link, QStringLiteral("org.example.Fake"));
    ASSERT_TRUE(waitUntil([&] { return xdg.received("org.example.Fake").size() == links.size(); }, 10000));
    QStringList got;
    for (const QStringList &run : xdg.received("org.example.Fake")) {
        // One argument for each run shows that the spaces in the second link did not split it.
        ASSERT_EQ(run.size(), 1);
        got << run[0];
    }
    // The launches may overlap, so their order of arrival is not fixed.
    got.sort();
    QStringList expected = links;
    expected.sort();
    EXPECT_EQ(got, expected);
    // This file would appear if a shell had evaluated the `$(...)` in the second link.
    EXPECT_FALSE(QFile::exists("/tmp/pwned"));
    ASSERT_TRUE(waitUntil([&] { return log.entries(kCategory).size() == links.size(); }));
    for (const LogCapture::Entry &entry : log.entries(kCategory))
        EXPECT_EQ(entry.type, QtDebugMsg) << entry.message.toStdString();

    launcher.open(links[0], QStringLiteral("org.example.NotInstalled"));
    // No wait is needed, because a missing application is reported before open() returns.
    EXPECT_EQ(log.messages(kCategory).last(), "No application found for bundle ID: org.example.NotInstalled");
}

// A browser started by the launcher carries its own launch record, not this program's, so that
// links it opens later are known to come from it.
TEST(LauncherGio, TheStartedBrowserIsMarkedAsItsOwnApplication)
{
    XdgFixture xdg;
    const QString out = xdg.root() + QStringLiteral("/launch-record");
    const QString script = xdg.root() + QStringLiteral("/record-launch.sh");
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The record is written under another name and then moved into place, so once `out` exists it
    // is complete. `$$` is the process ID of the script itself.
    file.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n%s\\n%s\\n' \"$GIO_LAUNCHED_DESKTOP_FILE\" "
                              "\"$GIO_LAUNCHED_DESKTOP_FILE_PID\" \"$$\" > '%1.part' && mv '%1.part' '%1'\n")
                   .arg(out)
                   .toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    const QString desktop = xdg.writeEntry(xdg.dataHome() + QStringLiteral("/applications"), QStringLiteral("org.example.Marked.desktop"),
                                           QStringLiteral("[Desktop Entry]\nType=Application\nName=Marked\nExec=%1 %u\n").arg(script));
    xdg.exportEnvironment();
    // Makes this process look as if it had been started from its own desktop entry. If the
    // launcher passed these values on untouched, they would turn up in the record.
    qputenv("GIO_LAUNCHED_DESKTOP_FILE", "/usr/share/applications/com.zorvet.Pathwick.desktop");
    qputenv("GIO_LAUNCHED_DESKTOP_FILE_PID", QByteArray::number(QCoreApplication::applicationPid()));
    LinuxWorkspace workspace;
    EventLoopScheduler scheduler;
    BrowserLauncher launcher(workspace, scheduler);
    launcher.open(QStringLiteral("https://example.com/"), QStringLiteral("org.example.Marked"));
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(out); }, 10000));
    QFile record(out);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(record.readAll()).split(u'\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], desktop);
    EXPECT_EQ(lines[1], lines[2]); // the record names the browser's own process
}
