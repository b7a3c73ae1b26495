#include "platform/linux/ProcessAppResolver.h"
#include "platform/linux/ProcessRunningApplications.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/Workspace.h"
#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr qint64 kOwnPid = 900;
const QString kOwnID = QStringLiteral("com.zorvet.Pathwick");
// The start of a cgroup record without its unit: a test adds the unit name and the newline.
// Nothing in this prefix names an application by itself.
const QByteArray kUser = "0::/user.slice/user-1000.slice/user@1000.service/app.slice/";

QByteArray environ(std::initializer_list<QByteArray> entries)
{
    QByteArray block;
    for (const QByteArray &entry : entries)
        block += entry + '\0';
    return block;
}

// The applications folder the resolvers here are given.
QString applications()
{
    // Being static, the folder is shared by all tests in the process, so an entry made by one test
    // is still installed for the next.
    static QTemporaryDir dir;
    return dir.path() + QStringLiteral("/share/applications");
}

// Writes nothing to disk, so a test can name a desktop file that does not exist. The pid may also
// differ from the process that gets the variables, as it does in a child that inherited them.
QByteArray launchedFrom(const QString &desktopFile, qint64 pid)
{
    return environ({"GIO_LAUNCHED_DESKTOP_FILE=" + QFile::encodeName(desktopFile),
                    "GIO_LAUNCHED_DESKTOP_FILE_PID=" + QByteArray::number(pid)});
}

// The launch variables of an installed desktop entry; the entry is made if need be.
QByteArray launchedAs(const char *desktopFile, qint64 pid)
{
    const QString path = applications() + u'/' + QString::fromUtf8(desktopFile) + QStringLiteral(".desktop");
    // Opening a file for writing does not create its folders, so the path has to exist first.
    QDir().mkpath(applications());
    QFile entry(path);
    if (!entry.exists() && entry.open(QIODevice::WriteOnly))
        entry.write("[Desktop Entry]\nType=Application\nName=x\nExec=true\n");
    return launchedFrom(path, pid);
}

// A /proc tree with the records the resolver reads.
class ProcTree {
public:
    struct Process {
        qint64 parent = 1;
        QByteArray cgroup = "0::/user.slice/user-1000.slice/session-2.scope\n";
        QByteArray environ;
        std::optional<QByteArray> flatpakInfo;
        quint64 startTime = 5000;
    };

    void add(qint64 pid, const Process &process)
    {
        const QString dir = processDir(pid);
        QDir().mkpath(dir + QStringLiteral("/root"));
        // A name with what would end it early for a careless reader.
        write(dir + QStringLiteral("/stat"), QByteArray::number(pid) + " (a) b (c) " + QByteArray::number(process.parent)
                                                 + ") S " + QByteArray::number(process.parent)
                                                 + " 0 0 0 -1 4194304 0 0 0 0 0 0 0 0 20 0 1 0 "
                                                 + QByteArray::number(process.startTime) + " 8 9\n");
        write(dir + QStringLiteral("/cgroup"), process.cgroup);
        write(dir + QStringLiteral("/environ"), process.environ);
        if (process.flatpakInfo)
            write(dir + QStringLiteral("/root/.flatpak-info"), *process.flatpakInfo);
    }

    QString processDir(qint64 pid) const { return m_dir.path() + u'/' + QString::number(pid); }
    // Truncates, so a second write to the same path replaces the record. It returns void because
    // ASSERT_TRUE can only be used in such a function.
    void write(const QString &path, const QByteArray &bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        file.write(bytes);
    }

    ProcessAppResolver resolver() const { return ProcessAppResolver(m_dir.path(), kOwnPid, kOwnID, {applications()}); }
    // Each call makes a new resolver, so no answer can depend on an earlier one and processes may
    // be added between calls.
    std::optional<QString> resolve(qint64 pid) const { return resolver().bundleIDForProcess(pid); }

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST(ProcessAppResolver, EachKindOfRecordNamesTheApplication)
{
    ProcTree proc;
    proc.add(100, {.cgroup = kUser + R"(app-gnome-org.gnome.Evolution\x2dalarm\x2dnotify-2437.scope)" + "\n"});
    proc.add(101, {.cgroup = kUser + "app-flatpak-org.telegram.desktop-5.scope\n",
                   .flatpakInfo = "[Application]\nname=org.telegram.desktop\n"});
    proc.add(102, {.flatpakInfo = "[Application]\nname=org.gnome.Maps\n"});
    proc.add(103, {.cgroup = kUser + "snap.firefox.firefox-5b4c0e6e-7f63-4c1e-a6f4-4c0ad3a5b2f1.scope\n"});
    proc.add(104, {.environ = launchedAs("org.gnome.Evince", 104)});
    proc.add(105, {.cgroup = kUser + "app-KDE-org.kde.okular@12345.service\n"});
    // A browser Pathwick started, in the scope Pathwick made for it.
    proc.add(106, {.cgroup = kUser + R"(app-pathwick-firefox\x2desr-0123456789abcdef.scope)" + "\n",
                   .environ = launchedAs("com.zorvet.Pathwick", 1)});
    // Process 106 carries launch variables meant for pid 1, not for itself, so its unit decides
    // and the browser is not taken for Pathwick.
    EXPECT_EQ(proc.resolve(100), "org.gnome.Evolution-alarm-notify");
    EXPECT_EQ(proc.resolve(101), "org.telegram.desktop");
    EXPECT_EQ(proc.resolve(102), "org.gnome.Maps");
    EXPECT_EQ(proc.resolve(103), "firefox_firefox");
    EXPECT_EQ(proc.resolve(104), "org.gnome.Evince");
    EXPECT_EQ(proc.resolve(105), "org.kde.okular");
    EXPECT_EQ(proc.resolve(106), "firefox-esr");
}

TEST(ProcessAppResolver, RecordsOfTheProcessItselfComeBeforeTheUnitItInherited)
{
    ProcTree proc;
    const QByteArray nautilus = kUser + "app-gnome-org.gnome.Nautilus-3001.scope\n";
    proc.add(3001, {.cgroup = nautilus, .environ = launchedAs("org.gnome.Nautilus", 3001)});
    // Evince opened from the file manager stays in the file manager's scope.
    proc.add(3002, {.parent = 3001, .cgroup = nautilus, .environ = launchedAs("org.gnome.Evince", 3002)});
    // A child that only inherited the variables belongs to its unit.
    proc.add(3003, {.parent = 3001, .cgroup = nautilus, .environ = launchedAs("org.gnome.Evince", 3002)});
    // The unit comes before Flatpak's and Snap's records.
    proc.add(3004, {.cgroup = kUser + "app-gnome-org.gnome.Maps-4.scope\n1:name=systemd:/snap.x.y.service\n",
                    .flatpakInfo = "[Application]\nname=org.other.Sandbox\n"});
    // The variables of 3002 hold its own pid and win over the Nautilus unit. Process 3003 holds
    // the same variables, but 3002 is not its pid, so the unit answers.
    EXPECT_EQ(proc.resolve(3002), "org.gnome.Evince");
    EXPECT_EQ(proc.resolve(3003), "org.gnome.Nautilus");
    EXPECT_EQ(proc.resolve(3004), "org.gnome.Maps");
}

TEST(ProcessAppResolver, HelpersAndUnknownProcessesStandForTheirParents)
{
    ProcTree proc;
    // gio open <- xdg-open (a shell script) <- bash <- the terminal
    proc.add(400, {.environ = launchedAs("org.gnome.Terminal", 400)});
    proc.add(401, {.parent = 400, .environ = launchedAs("org.gnome.Terminal", 400)});
    proc.add(402, {.parent = 401, .cgroup = kUser + R"(app-gnome-xdg\x2dopen-9.scope)" + "\n"});
    // launchedAs also installs a "gio" entry, so the id is passed over for being a helper's and
    // not for lack of a desktop file.
    proc.add(403, {.parent = 402, .environ = launchedAs("gio", 403)});
    // The walk passes gio at 403 and xdg-open at 402. At 401 the variables belong to pid 400, so
    // it goes on to 400, where the pid matches.
    EXPECT_EQ(proc.resolve(403), "org.gnome.Terminal");

    // The walk ends at pid 1, whatever pid 1 would map to.
    proc.add(1, {.parent = 0, .environ = launchedAs("org.example.Init", 1)});
    proc.add(500, {});
    EXPECT_EQ(proc.resolve(500), std::nullopt);
    EXPECT_EQ(proc.resolve(1), std::nullopt);

    // A chain longer than the bound gives nothing; one within it is followed to the end.
    proc.add(600, {.environ = launchedAs("org.example.Far", 600)});
    // Each process is the child of the one before, so pid 600 + n needs n steps to reach 600: 602
    // needs two. The last pid made is one step beyond the bound.
    for (qint64 pid = 601; pid <= 600 + ProcessAppResolver::kMaxAncestors + 1; ++pid)
        proc.add(pid, {.parent = pid - 1});
    EXPECT_EQ(proc.resolve(600 + ProcessAppResolver::kMaxAncestors), "org.example.Far");
    EXPECT_EQ(proc.resolve(600 + ProcessAppResolver::kMaxAncestors + 1), std::nullopt);

    // Parents that loop.
    proc.add(700, {.parent = 701});
    proc.add(701, {.parent = 700});
    proc.add(702, {.parent = 702});
    // Neither loop reaches pid 1 or a named process, so the walk has to end by itself.
    EXPECT_EQ(proc.resolve(700), std::nullopt);
    EXPECT_EQ(proc.resolve(702), std::nullopt);
}

TEST(ProcessAppResolver, ThisProgramAndWhatItStarts)
{
    ProcTree proc;
    const QByteArray ownUnit = kUser + "app-gnome-com.zorvet.Pathwick-77.scope\n";
    proc.add(kOwnPid, {.cgroup = ownUnit});
    // A browser it launched through gio: in its unit, but named by its own variables.
    proc.add(901, {.parent = kOwnPid, .cgroup = ownUnit, .environ = launchedAs("firefox", 901)});
    // A wrapper's child: its own unit says nothing, its parent does.
    proc.add(902, {.parent = 901, .cgroup = ownUnit});
    proc.add(903, {.parent = kOwnPid, .cgroup = ownUnit});
    // "gio launch" keeps the launcher's GIO_LAUNCHED_DESKTOP_FILE and sets a fresh pid.
    proc.add(904, {.parent = 1, .cgroup = ownUnit, .environ = launchedAs("com.zorvet.Pathwick", 904)});
    // The program's own id is given only for its own pid or through a parent walk that reaches it.
    // Process 903 gets there through its parent; 904 names Pathwick in variables with a matching
    // pid, but its parent is pid 1, so nothing is left to answer.
    EXPECT_EQ(proc.resolve(kOwnPid), kOwnID);
    EXPECT_EQ(proc.resolve(901), "firefox");
    EXPECT_EQ(proc.resolve(902), "firefox");
    EXPECT_EQ(proc.resolve(903), kOwnID);
    EXPECT_EQ(proc.resolve(904), std::nullopt);
}

TEST(ProcessAppResolver, MissingAndHostileRecordsGiveNothing)
{
    ProcTree proc;
    EXPECT_EQ(proc.resolve(4242), std::nullopt); // gone
    EXPECT_EQ(proc.resolve(0), std::nullopt);
    EXPECT_EQ(proc.resolve(-5), std::nullopt);

    QByteArray garbage;
    for (int i = 0; i < 5000; ++i)
        garbage += char((i * 131 + 7) % 256);
    proc.add(800, {.parent = 1, .cgroup = garbage, .environ = garbage, .flatpakInfo = garbage});
    proc.write(proc.processDir(800) + QStringLiteral("/stat"), garbage);
    EXPECT_EQ(proc.resolve(800), std::nullopt);

    // A sandbox could make its /.flatpak-info a FIFO that nobody writes, or a device.
    proc.add(801, {});
    ASSERT_EQ(::mkfifo(QFile::encodeName(proc.processDir(801) + QStringLiteral("/root/.flatpak-info")).constData(), 0600), 0);
    proc.add(802, {.parent = 801});
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), proc.processDir(802) + QStringLiteral("/root/.flatpak-info")));
    EXPECT_EQ(proc.resolve(802), std::nullopt);
}

// Each kind of file a sandbox can put at its /.flatpak-info: refused by the one bounded reader
// with one warning naming it, and the process stands for its parent as one without a record.
TEST(ProcessAppResolver, AHostileSandboxRecordIsRefusedWithOneWarningAndTheParentStillCounts)
{
    for (const HostileFiles::Kind kind : HostileFiles::kAll) {
        SCOPED_TRACE(HostileFiles::name(kind));
        ProcTree proc;
        proc.add(700, {.flatpakInfo = "[Application]\nname=org.gnome.Maps\n"});
        proc.add(701, {.parent = 700});
        const QString record = proc.processDir(701) + QStringLiteral("/root/.flatpak-info");
        HostileFiles::place(kind, record, 64 << 10);
        const LogCapture log;
        EXPECT_EQ(proc.resolve(701), "org.gnome.Maps");
        const QStringList warnings = log.messages();
        EXPECT_EQ(warnings.size(), HostileFiles::refused(kind) ? 1 : 0) << warnings.join(u'\n').toStdString();
        for (const QString &warning : warnings)
            EXPECT_TRUE(warning.contains(record)) << warning.toStdString();
    }
}

TEST(ProcessAppResolver, OneWalkPerSenderAndWhatEachProcessSaysIsRememberedByPidAndStartTime)
{
    ProcTree proc;
    const QByteArray terminal = kUser + "app-gnome-org.gnome.Terminal-3.scope\n";
    const QByteArray editor = kUser + "app-gnome-org.gnome.TextEditor-4.scope\n";
    proc.add(kOwnPid, {.startTime = 1});
    proc.add(200, {.cgroup = terminal, .startTime = 10});
    proc.add(201, {.parent = 200, .cgroup = terminal, .environ = launchedAs("gio", 201), .startTime = 11});
    proc.add(202, {.parent = kOwnPid, .startTime = 12});
    const ProcessAppResolver resolver = proc.resolver();

    // The sender and its parents, nearest first, by pid and start time; up to this program.
    const ProcessAncestry gio = resolver.ancestryOf(201);
    EXPECT_EQ(gio, (ProcessAncestry{{{201, 11}, {200, 10}}}));
    EXPECT_EQ(resolver.ancestryOf(202), (ProcessAncestry{{{202, 12}, {kOwnPid, 1}}}));
    EXPECT_EQ(resolver.bundleIDFor(gio), "org.gnome.Terminal");

    // The same processes with other records: what they said is kept, for the walk and the records.
    proc.add(201, {.parent = kOwnPid, .startTime = 11});
    proc.add(200, {.cgroup = editor, .startTime = 10});
    EXPECT_EQ(resolver.ancestryOf(201), gio);
    EXPECT_EQ(resolver.bundleIDForProcess(201), "org.gnome.Terminal");
    // A resolver that never saw them reads them as they are now.
    EXPECT_EQ(proc.resolver().bundleIDForProcess(201), kOwnID);
    EXPECT_EQ(proc.resolve(200), "org.gnome.TextEditor");

    // Another process that got the pid is another process.
    proc.add(200, {.cgroup = editor, .startTime = 20});
    proc.add(203, {.parent = 200, .startTime = 21});
    EXPECT_EQ(resolver.ancestryOf(203), (ProcessAncestry{{{203, 21}, {200, 20}}}));
    EXPECT_EQ(resolver.bundleIDForProcess(203), "org.gnome.TextEditor");
}

TEST(ProcessAppResolver, LaunchVariablesCountOnlyWhenTheyNameAnInstalledDesktopFile)
{
    ProcTree proc;
    // Called only to install the entry; the variables it returns are not used.
    launchedAs("org.example.Real", 0);
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + QStringLiteral("/applications/org.example.Real.desktop");
    QDir().mkpath(QFileInfo(outside).absolutePath());
    // Opening for writing is enough to create the file. It has the same name as the installed
    // entry, so only its place tells them apart.
    QFile(outside).open(QIODevice::WriteOnly);
    QDir().mkpath(applications() + QStringLiteral("/org.example.Folder.desktop"));
    struct Case {
        const char *what;
        QString desktopFile;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"installed", applications() + QStringLiteral("/org.example.Real.desktop"), QStringLiteral("org.example.Real")},
        {"not there", applications() + QStringLiteral("/org.example.Missing.desktop"), std::nullopt},
        {"outside every applications folder", outside, std::nullopt},
        {"out of the folder through ..", applications() + QStringLiteral("/../../") + elsewhere.path()
                                              + QStringLiteral("/applications/org.example.Real.desktop"), std::nullopt},
        {"a folder, not a file", applications() + QStringLiteral("/org.example.Folder.desktop"), std::nullopt},
        {"a relative path", QStringLiteral("applications/org.example.Real.desktop"), std::nullopt},
    };
    qint64 pid = 1000;
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        ++pid;
        // The pid in the variables is that of the process itself, so the path alone decides the
        // result. Each row gets a new pid and with it a clean set of records.
        proc.add(pid, {.environ = launchedFrom(each.desktopFile, pid)});
        EXPECT_EQ(proc.resolve(pid), each.expected);
    }
}

TEST(ProcessAppResolver, TheRunningApplicationsAreThoseTheProcessesOwnRecordsName)
{
    ProcTree proc;
    const QByteArray ownUnit = kUser + "app-gnome-com.zorvet.Pathwick-77.scope\n";
    proc.add(kOwnPid, {.cgroup = ownUnit});
    proc.add(200, {.cgroup = kUser + R"(app-pathwick-firefox\x2desr-0123456789abcdef.scope)" + "\n"});
    // Its content process: the same unit, the same application, counted once.
    proc.add(201, {.parent = 200, .cgroup = kUser + R"(app-pathwick-firefox\x2desr-0123456789abcdef.scope)" + "\n"});
    proc.add(202, {.environ = launchedAs("chromium", 202)});
    proc.add(203, {.flatpakInfo = "[Application]\nname=org.gnome.Maps\n"});
    // Started by this program without records of its own, a helper, and a process naming nothing.
    proc.add(204, {.parent = kOwnPid, .cgroup = ownUnit});
    proc.add(205, {.environ = launchedAs("xdg-open", 205)});
    proc.add(206, {});
    QByteArray garbage;
    for (int i = 0; i < 3000; ++i)
        garbage += char((i * 97 + 3) % 256);
    proc.add(207, {.cgroup = garbage, .environ = garbage, .flatpakInfo = garbage});
    // What /proc holds beside processes.
    QDir().mkpath(proc.processDir(1).section(u'/', 0, -2) + QStringLiteral("/sys"));
    proc.write(proc.processDir(1).section(u'/', 0, -2) + QStringLiteral("/uptime"), "1.0 1.0\n");
    EXPECT_EQ(proc.resolver().runningBundleIDs(),
              (QSet<QString>{"firefox-esr", "chromium", "org.gnome.Maps"}));
    EXPECT_EQ(ProcessAppResolver(QStringLiteral("/nonexistent"), kOwnPid, kOwnID, {}).runningBundleIDs(),
              QSet<QString>());
}

TEST(ProcessRunningApplications, WithoutAGuiApplicationOnlyProcessesAreKnown)
{
    const ProcessAppResolver resolver(QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID(), {});
    // There is no X11 connection to take from Qt without a GUI application, so the answer is null
    // and the caller needs the variant that knows only processes.
    EXPECT_EQ(X11RunningApplications::forQtConnection(resolver), nullptr);
    ProcessRunningApplications running(resolver);
    EXPECT_EQ(running.frontmostBundleID(), std::nullopt);
    // The resolver was given this pid as its own, so it answers although its list of applications
    // folders is empty.
    EXPECT_EQ(running.bundleIDForProcess(QCoreApplication::applicationPid()), ownBundleID());
    // Nothing is expected of this call except that it returns without a window system.
    running.startWatchingActivations();
}
