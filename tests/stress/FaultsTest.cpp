#include "ServiceProbe.h"
#include "storage/RulesStore.h"
#include "support/DesktopSession.h"
#include "support/HostileFiles.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDir>
#include <QProcess>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QSysInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using namespace ServiceProbe;

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");
const QString kNowhere; // the link reached no browser

// A private session with two fake browsers, Alpha and Beta, and a connection to its bus.
class RoutingSession {
public:
    DesktopSession session;

    // The fake browsers whose runs `route` looks at.
    QStringList browsers{kAlpha, kBeta};

    RoutingSession() : m_name(QStringLiteral("faults-%1").arg(++s_count)), m_bus(m_name)
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
        m_bus = QDBusConnection::connectToBus(session.environment().value(QStringLiteral("DBUS_SESSION_BUS_ADDRESS")), m_name);
    }
    ~RoutingSession() { QDBusConnection::disconnectFromBus(m_name); }

    QString settingsPath() { return session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"); }

    // Hands the link to the service, starting it when needed.
    void send(const QString &link)
    {
        const QDBusMessage reply = m_bus.call(openCall({link}));
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // The same, and tells which browser got it.
    QString route(const QString &link)
    {
        send(link);
        // The answer comes after routing, when an opener has already started.
        QString arrived = kNowhere;
        waitUntil([&] {
            for (const QString &id : browsers) {
                if (firstArguments(session.xdg().received(id)).contains(link))
                    arrived = id;
            }
            return !arrived.isEmpty();
        }, 1500);
        return arrived;
    }

    // Asks the service to quit, which saves, and waits until it has gone. It gives up its name
    // before it saves: only its process ending says the save is done.
    bool quit()
    {
        const qint64 pid = session.servicePid();
        m_bus.call(call(QStringLiteral("org.freedesktop.Application"), QStringLiteral("ActivateAction"),
                                {QStringLiteral("quit"), QVariantList(), QVariantMap()}));
        return waitUntil([&] { return !QFile::exists(QStringLiteral("/proc/%1").arg(pid)); }, 10000);
    }

    // The service's log lines that contain `part`.
    QStringList logLines(const QString &part) { return session.busLog().split(u'\n').filter(part); }

private:
    static inline int s_count = 0;
    QString m_name;
    QDBusConnection m_bus;
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A settings file as Pathwick writes one, holding these entries.
QByteArray settingsFile(const QVariantMap &entries)
{
    QTemporaryDir dir;
    {
        QSettings settings(dir.filePath(QStringLiteral("Pathwick.conf")), QSettings::IniFormat);
        for (auto entry = entries.begin(); entry != entries.end(); ++entry)
            settings.setValue(entry.key(), entry.value());
    }
    QFile file(dir.filePath(QStringLiteral("Pathwick.conf")));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry of a settings file, as a new process reads it.
QVariantMap readSettings(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("copy.conf"));
    writeFile(path, bytes);
    const QSettings settings(path, QSettings::IniFormat);
    QVariantMap entries;
    for (const QString &key : settings.allKeys())
        entries.insert(key, settings.value(key));
    return entries;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(Faults, UnreadableSettingsGiveTheDefaultsAndTheRuleDataIsKept)
{
    const Rule docs = makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha);
    const QByteArray whole = settingsFile({{RulesStore::rulesKey, encodeRules({docs}).value()},
                                           {RulesStore::fallbackKey, kBeta},
                                           {RulesStore::debugModeKey, true},
                                           {RulesStore::showTipsKey, false}});
    QByteArray noise(4096, '\0');
    QRandomGenerator(8).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    const QByteArray noiseRules = noise.left(512);

    struct Case {
        const char *what;
        QByteArray file;
        QString destination; // of a link that the stored rule would send to Alpha
        QString fallback;
        bool debugMode;
        bool showTips;
        bool rulesStored; // something stood under the rules key
        bool switchesKept = false; // values that are no Boolean stay in the file as written
    };
    const Case cases[] = {
        // The file ends inside the rule list: what comes before it is still read.
        {"truncated", whole.left(whole.indexOf("rules.v2=") + 40), kBeta, kBeta, true, true, true},
        {"random bytes as the rule list",
         settingsFile({{RulesStore::rulesKey, noiseRules}, {RulesStore::fallbackKey, kBeta}}), kBeta, kBeta, false, true, true},
        {"random bytes as the file", noise, kNowhere, QString(), false, true, false},
        {"the wrong types under the keys",
         "[General]\ncom.zorvet.Pathwick.rules.v2=42\ncom.zorvet.Pathwick.fallback=org.example.Alpha, org.example.Beta\n"
         "com.zorvet.Pathwick.debugMode=maybe\ncom.zorvet.Pathwick.showTips=@Rect(1 2 3 4)\n",
         kNowhere, QString(), false, true, true, true},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        RoutingSession routing;
        writeFile(routing.settingsPath(), each.file);
        const QVariant storedRules = readSettings(each.file).value(RulesStore::rulesKey);
        EXPECT_EQ(storedRules.isValid(), each.rulesStored);

        EXPECT_EQ(routing.route(QStringLiteral("https://example.com/docs/page")), each.destination);
        const bool quit = routing.quit();
        EXPECT_TRUE(quit);
        if (!quit)
            continue;

        // What it saved is what it ran with, and what it could not read is kept aside.
        const QVariantMap saved = readSettings(fileBytes(routing.settingsPath()));
        EXPECT_EQ(decodeRules(saved.value(RulesStore::rulesKey).toByteArray()), QList<Rule>());
        EXPECT_EQ(saved.value(RulesStore::fallbackKey).toString(), each.fallback);
        const QVariantMap before = readSettings(each.file);
        for (const auto &[key, value] : {std::pair{RulesStore::debugModeKey, each.debugMode},
                                         std::pair{RulesStore::showTipsKey, each.showTips}}) {
            if (each.switchesKept)
                EXPECT_EQ(saved.value(key), before.value(key)) << key.toStdString();
            else
                EXPECT_EQ(saved.value(key).toString(), value ? "true" : "false") << key.toStdString();
        }
        EXPECT_EQ(saved.value(RulesStore::unreadableRulesKey), storedRules);
    }
}

TEST(Faults, ASettingsFolderThatCannotBeWrittenIsReportedOnceAndRoutingGoesOnFromMemory)
{
    RoutingSession routing;
    // A regular file where the user's settings folder should be stops even a superuser from
    // saving. The settings come from the system-wide copy, in the older form, so that loading
    // them saves at once.
    writeFile(routing.session.xdg().configHome() + QStringLiteral("/zorvet"), {});
    const Rule docs = makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha);
    writeFile(routing.session.xdg().root() + QStringLiteral("/etc/xdg/zorvet/Pathwick.conf"),
              settingsFile({{RulesStore::legacyRulesKey, encodeRules({docs}).value()}, {RulesStore::fallbackKey, kBeta}}));

    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/docs/1")), kAlpha);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/other")), kBeta);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/docs/2")), kAlpha);
    ASSERT_TRUE(routing.quit()); // saves once more

    const QStringList warnings = routing.logLines(QStringLiteral("[storage]"));
    ASSERT_EQ(warnings.size(), 1) << routing.session.busLog().toStdString();
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("Cannot write the settings file ") + routing.settingsPath()))
        << warnings[0].toStdString();
}

TEST(Faults, ALaunchThatFailsIsLoggedOnceAndTheNextLinksAreRouted)
{
    RoutingSession routing;
    const QString overTheBus = QStringLiteral("org.example.OverTheBus");
    const QString badFolder = QStringLiteral("org.example.BadFolder");
    const QString noService = QStringLiteral("org.example.NoService");
    const QString failing = QStringLiteral("org.example.Failing");
    routing.session.xdg().addBusBrowser(overTheBus, QStringLiteral("Over the bus"), QStringLiteral(PATHWICK_BUS_BROWSER));
    const QString badFolderEntry =
        routing.session.xdg().addBrowser(badFolder, QStringLiteral("Bad folder"), {QStringLiteral("Path=/nonexistent/folder")});
    routing.session.xdg().addBusBrowser(noService, QStringLiteral("No service"), QString());
    // Gets the link, then gives up at once, as Chromium does when run as root with its sandbox.
    routing.session.xdg().addBrowser(failing, QStringLiteral("Failing"), {}, QStringLiteral("echo 'cannot run here' >&2; exit 1"));
    routing.browsers << overTheBus << badFolder << noService << failing;
    struct Case {
        const char *what;
        QString browser;
        QString destination;
        QString line; // how the one line about the link begins
        QString logger = QStringLiteral("[launcher]: ");
    };
    const auto link = [](int i) { return QStringLiteral("https://example.com/case/%1").arg(i); };
    const Case cases[] = {
        // The way that fails below works when the service is there.
        {"started over the bus", overTheBus, overTheBus, QStringLiteral("Successfully opened ") + link(0) + " in " + overTheBus},
        // The fallback stands in for a browser that is not installed.
        {"not installed", QStringLiteral("org.example.Missing"), kBeta,
         QStringLiteral("The browser org.example.Missing of the matching rule is not installed; ") + link(1)
             + " opens in the fallback browser " + kBeta,
         QStringLiteral("[routing]: ")},
        {"a working folder that does not exist", badFolder, kNowhere,
         QStringLiteral("Failed to launch ") + badFolderEntry + " for " + link(2) + " in " + badFolder + ": "},
        {"started over the bus, with no service", noService, kNowhere,
         QStringLiteral("Failed to open ") + link(3) + " in " + noService + ": "},
        {"ends at once with an error", failing, failing,
         QStringLiteral("Failed to open ") + link(4) + " in " + failing + ": cannot run here"},
    };
    QList<Rule> rules;
    for (const Case &each : cases)
        rules << makeRule(Rule::MatchType::contains, link(int(rules.size())), each.browser);
    routing.session.writeSettings(rules, kBeta);

    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(routing.route(link(i)), cases[i].destination);
        EXPECT_EQ(routing.route(QStringLiteral("https://example.com/after/%1").arg(i)), kBeta);
        const auto lineFor = [&] { return routing.logLines(cases[i].logger).filter(cases[i].browser); };
        // A browser's launch is logged once it has ended or run for a while.
        waitUntil([&] { return !lineFor().isEmpty(); });
        const QStringList lines = lineFor();
        EXPECT_EQ(lines.size(), 1) << routing.session.busLog().toStdString();
        if (lines.isEmpty())
            continue;
        EXPECT_TRUE(lines[0].contains(cases[i].logger + cases[i].line)) << lines[0].toStdString();
    }
}

TEST(Faults, AHostileExpressionOnALongLinkCountsAsNotMatching)
{
    RoutingSession routing;
    const QString hostile = QStringLiteral("(a+)+$, (a|aa)+$");
    routing.session.writeSettings({makeRule(Rule::MatchType::regex, hostile, QStringLiteral("org.example.Hostile")),
                                   makeRule(Rule::MatchType::contains, QStringLiteral("/next/"), kAlpha)},
                                  kBeta);
    const QString tail = QString(50000, u'a') + u'!';
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/next/") + tail), kAlpha);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/") + tail), kBeta);
    // Named once per pattern, however often it runs away.
    const QStringList warnings = routing.logLines(QStringLiteral("took too long"));
    EXPECT_EQ(warnings.size(), 2) << routing.session.busLog().toStdString();
}

TEST(Faults, AProgramHoldingTheBusNameIsNamedAndNothingIsHandedToIt)
{
    DesktopSession session;
    // A program of another kind that took the name first: it takes the desktop's calls, but is
    // no Pathwick.
    const QString records = session.xdg().root() + QStringLiteral("/squatter");
    QDir().mkpath(records);
    const std::unique_ptr<QProcess> squatter =
        session.start(QStringLiteral(PATHWICK_BUS_BROWSER), {QStringLiteral("com.zorvet.Pathwick"), records});
    ASSERT_TRUE(waitUntil([&] { return session.servicePid() == squatter->processId(); }, 10000));
    const QString named = QStringLiteral("com.zorvet.Pathwick is held by pid %1 (%2), which is not Pathwick")
                              .arg(squatter->processId())
                              .arg(QFileInfo(QStringLiteral(PATHWICK_BUS_BROWSER)).canonicalFilePath());

    struct Case {
        const char *what;
        LinkCommand command;
        QStringList arguments;
    };
    const Case cases[] = {
        {"the service", LinkCommand::pathwick, {QStringLiteral("--service")}},
        {"the tray", LinkCommand::pathwick, {}},
        {"a link", LinkCommand::pathwick, {QStringLiteral("https://example.com/")}},
        {"a file", LinkCommand::pathwick, {session.xdg().root()}},
        {"a link, by the desktop entry's sender", LinkCommand::sender, {QStringLiteral("https://example.com/")}},
        {"a file, by the desktop entry's sender", LinkCommand::sender, {session.xdg().root()}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        const DesktopSession::Result result = session.run(session.program(each.command), each.arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(named)) << result.err.toStdString();
    }
    EXPECT_TRUE(QDir(records).isEmpty());
    EXPECT_EQ(session.servicePid(), squatter->processId());
}

TEST(Faults, ABrowserThatHandsLinksBackToTheDefaultBrowserIsStoppedWithinAFewLaunches)
{
    const QString looping = QStringLiteral("org.example.Looping");
    struct Case {
        const char *what;
        QString command; // run by the browser with the link it got
    };
    const Case cases[] = {
        {"gio open", QStringLiteral("gio open \"$1\"")},
        // On GNOME it runs gio: the link comes back from a grandchild of the browser.
        {"xdg-open", QStringLiteral("XDG_CURRENT_DESKTOP=GNOME xdg-open \"$1\"")},
        {"pathwick", QStringLiteral("'%1' \"$1\"")},
        {"the desktop entry's sender", QStringLiteral("'%2' \"$1\"")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        RoutingSession routing;
        routing.session.xdg().addBrowser(looping, QStringLiteral("Looping"), {},
                                         QString(each.command)
                                             .replace(QStringLiteral("%1"), routing.session.pathwick())
                                             .replace(QStringLiteral("%2"), routing.session.sender()));
        routing.browsers << looping;
        routing.session.writeSettings({}, looping);
        const QString link = QStringLiteral("https://example.com/round");
        EXPECT_EQ(routing.route(link), looping);
        // Long enough for a loop to go round many times.
        QThread::sleep(3);
        const qsizetype launches = routing.session.xdg().received(looping).size();
        EXPECT_GE(launches, 1);
        EXPECT_LE(launches, 3) << routing.session.busLog().right(3000).toStdString();
        const QStringList stopped = routing.logLines(QStringLiteral("Not opening %1 in %2 again: %2 handed it straight back").arg(link, looping));
        EXPECT_FALSE(stopped.isEmpty()) << routing.session.busLog().right(3000).toStdString();
        // And the service goes on routing.
        routing.session.writeSettings({}, kAlpha);
    }
}

// Loops that the browser's own trail does not show: a helper that detaches from it, one that
// waits past the few seconds the launcher remembers its browsers, one that changes the link each
// time round. Each is stopped within a handful of launches with one line, and the service goes on.
TEST(Faults, LoopsThatHideWhereTheyComeFromAreStoppedWithinAFewLaunches)
{
    const QString looping = QStringLiteral("org.example.Looping");
    struct Case {
        const char *what;
        const char *command; // run by the browser with the link it got
        int mostLaunches;
        const char *said;    // a part of the one line that stops it
        int waitSeconds;     // for the loop to go round many times
    };
    const Case cases[] = {
        {"detached", R"((setsid gio open "$1" >/dev/null 2>&1 &))", 4, "times in the last 30 s, a loop", 4},
        {"appending", R"(gio open "$1"x)", 2, "handed it straight back", 4},
        {"sleeping", R"(sleep 6; gio open "$1")", 4, "times in the last 30 s, a loop", 33},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        RoutingSession routing;
        routing.session.xdg().addBrowser(looping, QStringLiteral("Looping"), {}, QString::fromUtf8(each.command));
        routing.browsers << looping;
        routing.session.writeSettings({}, looping);
        const QString link = QStringLiteral("https://example.com/round");
        EXPECT_EQ(routing.route(link), looping);
        QThread::sleep(each.waitSeconds);
        const qsizetype launches = routing.session.xdg().received(looping).size();
        EXPECT_GE(launches, 1);
        EXPECT_LE(launches, each.mostLaunches) << routing.session.busLog().right(3000).toStdString();
        EXPECT_EQ(routing.logLines(QString::fromUtf8(each.said)).size(), 1) << routing.session.busLog().right(3000).toStdString();
        // And the service goes on routing.
        EXPECT_EQ(routing.route(QStringLiteral("https://example.com/after")), looping);
    }
}

// A second desktop entry for this program, started over the bus under its bus name from a
// sub-folder (GLib names it "sub-com.zorvet.Pathwick"), is offered nowhere and opens nothing.
TEST(Faults, AnotherEntryOfThisProgramIsNoBrowser)
{
    RoutingSession routing;
    const QString applications = routing.session.xdg().dataHome() + QStringLiteral("/applications");
    routing.session.xdg().writeEntry(applications, QStringLiteral("sub/com.zorvet.Pathwick.desktop"),
                                     QStringLiteral("[Desktop Entry]\nType=Application\nName=Other Pathwick\n"
                                                    "Exec=true %u\nDBusActivatable=true\nMimeType=x-scheme-handler/https;\n"));
    routing.session.xdg().writeEntry(applications, QStringLiteral("wrapper.desktop"),
                                     QStringLiteral("[Desktop Entry]\nType=Application\nName=Wrapper\nExec=%1 %u\n"
                                                    "MimeType=x-scheme-handler/https;\n")
                                         .arg(routing.session.pathwick()));
    routing.session.xdg().updateDesktopDatabase();
    const DesktopSession::Result listed = routing.session.run(routing.session.pathwick(), {QStringLiteral("--list-browsers")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_FALSE(listed.out.contains(QStringLiteral("sub-com.zorvet.Pathwick"))) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains(QStringLiteral("wrapper"))) << listed.out.toStdString();
    EXPECT_TRUE(listed.out.contains(kAlpha)) << listed.out.toStdString();

    // Each new fallback reaches the running service before its link is sent.
    const auto fallBackTo = [&](const QString &target) {
        const qsizetype loaded = routing.logLines(QStringLiteral("Loaded the settings file")).size();
        routing.session.writeSettings({}, target);
        EXPECT_TRUE(waitUntil([&] { return routing.logLines(QStringLiteral("Loaded the settings file")).size() > loaded; }, 10000));
    };
    routing.session.writeSettings({}, kAlpha);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/before")), kAlpha);
    for (const QString target : {QStringLiteral("sub-com.zorvet.Pathwick"), QStringLiteral("wrapper")}) {
        SCOPED_TRACE(target.toStdString());
        fallBackTo(target);
        const QString link = QStringLiteral("https://example.com/%1").arg(target);
        EXPECT_EQ(routing.route(link), kNowhere);
        const QString refused = QStringLiteral("for %1 in %2: it starts Pathwick itself").arg(link, target);
        EXPECT_TRUE(waitUntil([&] { return !routing.logLines(refused).isEmpty(); }, 5000))
            << routing.session.busLog().right(3000).toStdString();
        QThread::sleep(1);
        EXPECT_EQ(routing.logLines(link).size(), 1) << routing.session.busLog().right(3000).toStdString();
    }
    fallBackTo(kAlpha);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/after")), kAlpha) << routing.session.busLog().right(3000).toStdString();
}

// A person clicking one link again and again while it loads gets every opening.
TEST(Faults, FourDeliberateClicksOfOneLinkOpenItFourTimes)
{
    RoutingSession routing;
    routing.session.writeSettings({}, kAlpha);
    const QString link = QStringLiteral("https://example.com/again");
    for (int click = 0; click < 4; ++click) {
        ASSERT_EQ(routing.session.run(QStringLiteral("gio"), {QStringLiteral("open"), link}).exitCode, 0);
        QThread::msleep(400);
    }
    EXPECT_EQ(firstArguments(routing.session.waitForBrowser(kAlpha, 4)), QStringList(4, link));
    EXPECT_TRUE(routing.logLines(QStringLiteral("a loop")).isEmpty()) << routing.session.busLog().right(3000).toStdString();
}

TEST(Faults, ALockFileLeftNamingALivePathwickHoldsUpNoSave)
{
    RoutingSession routing;
    routing.session.writeSettings({}, kAlpha);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/first")), kAlpha);
    const qint64 pid = routing.session.servicePid();
    // As a Pathwick killed mid-save leaves it, its pid now that of the running one: Qt alone
    // would take it for a live owner's for 30 s, and the final save with it.
    writeFile(routing.settingsPath() + QStringLiteral(".lock"),
              QByteArray::number(pid) + "\npathwick\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    ASSERT_TRUE(routing.quit());
    EXPECT_FALSE(QFile::exists(routing.settingsPath() + QStringLiteral(".lock")));
    EXPECT_TRUE(readSettings(fileBytes(routing.settingsPath())).contains(RulesStore::showTipsKey));
}

TEST(Faults, ASettingsFileThatIsNoRegularFileIsLeftAloneAndTheServiceStartsFromTheDefaults)
{
    RoutingSession routing;
    routing.browsers << kAlpha;
    const QString fifo = routing.session.xdg().root() + QStringLiteral("/settings.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QDir().mkpath(QFileInfo(routing.settingsPath()).absolutePath());
    ASSERT_TRUE(QFile::link(fifo, routing.settingsPath()));

    // A dry run reads nothing from it either.
    const DesktopSession::Result explained =
        routing.session.run(routing.session.pathwick(), {QStringLiteral("--explain"), QStringLiteral("https://example.com/")});
    EXPECT_EQ(explained.exitCode, 0) << explained.err.toStdString();
    EXPECT_TRUE(explained.err.contains(QStringLiteral("is not a regular file"))) << explained.err.toStdString();

    // The defaults: no rules and no fallback, so the link opens nowhere, but the service answers.
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/")), kNowhere);
    EXPECT_NE(routing.session.servicePid(), 0);
    ASSERT_TRUE(routing.quit());
    EXPECT_EQ(routing.logLines(QStringLiteral("is not a regular file")).size(), 1) << routing.session.busLog().toStdString();
    EXPECT_TRUE(QFileInfo(routing.settingsPath()).isSymLink());
    EXPECT_EQ(QFileInfo(routing.settingsPath()).symLinkTarget(), fifo);
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// Every outside file the service reads at once hostile: Chromium's Local State a link to
// /dev/zero, Firefox's profiles.ini and the user's rewrite.json FIFOs nobody writes, the log
// file a FIFO. Nothing hangs or ends: the command line lists the browsers, a dry run answers,
// and links to a profile rule open in the browser's default profile.
TEST(Faults, HostileOutsideFilesAreRefusedAndTheServiceKeepsRouting)
{
    RoutingSession routing;
    const QString chromium = QStringLiteral("chromium");
    const QString firefox = QStringLiteral("firefox");
    routing.session.xdg().addBrowser(chromium, QStringLiteral("Chromium"));
    routing.session.xdg().addBrowser(firefox, QStringLiteral("Firefox"));
    routing.browsers = {chromium, firefox};
    const QString root = routing.session.xdg().root();
    const QString localState = routing.session.xdg().configHome() + QStringLiteral("/chromium/Local State");
    const QString profilesIni = root + QStringLiteral("/.mozilla/firefox/profiles.ini");
    const QString rewrite = routing.session.xdg().configHome() + QStringLiteral("/zorvet/rewrite.json");
    const QString log = root + QStringLiteral("/.local/state/pathwick/pathwick.log");
    HostileFiles::place(HostileFiles::Kind::linkToZero, localState, 0);
    HostileFiles::place(HostileFiles::Kind::fifo, profilesIni, 0);
    HostileFiles::place(HostileFiles::Kind::fifo, rewrite, 0);
    HostileFiles::place(HostileFiles::Kind::fifo, log, 0);
    Rule toWork = makeRule(Rule::MatchType::contains, QStringLiteral("/work/"), chromium);
    toWork.browserProfile = QStringLiteral("Default");
    Rule toFox = makeRule(Rule::MatchType::contains, QStringLiteral("/fox/"), firefox);
    toFox.browserProfile = QStringLiteral("default-release");
    routing.session.writeSettings({toWork, toFox}, chromium);

    const DesktopSession::Result listed = routing.session.run(routing.session.pathwick(), {QStringLiteral("--list-browsers")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(chromium)) << listed.out.toStdString();
    EXPECT_TRUE(listed.err.contains(localState)) << listed.err.toStdString();
    EXPECT_TRUE(listed.err.contains(profilesIni)) << listed.err.toStdString();
    const DesktopSession::Result explained =
        routing.session.run(routing.session.pathwick(), {QStringLiteral("--explain"), QStringLiteral("https://example.com/work/")});
    EXPECT_EQ(explained.exitCode, 0) << explained.err.toStdString();
    EXPECT_TRUE(explained.err.contains(rewrite)) << explained.err.toStdString();

    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/work/1")), chromium) << routing.session.busLog().right(3000).toStdString();
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/fox/1")), firefox) << routing.session.busLog().right(3000).toStdString();
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/other")), chromium);
    for (const QString &browser : {chromium, firefox}) {
        const QList<QStringList> runs = routing.session.xdg().received(browser);
        ASSERT_FALSE(runs.isEmpty());
        EXPECT_FALSE(runs.first().join(u' ').contains(QStringLiteral("--profile"))) << runs.first().join(u' ').toStdString();
    }
    const qint64 pid = routing.session.servicePid();
    EXPECT_NE(pid, 0);
    EXPECT_EQ(routing.logLines(QStringLiteral("the log is not written to it")).size(), 1) << routing.session.busLog().right(3000).toStdString();
    EXPECT_EQ(routing.logLines(rewrite).size(), 1) << routing.session.busLog().right(3000).toStdString();
    ASSERT_TRUE(routing.quit());
    // Nothing was written over any of them.
    for (const QString &fifo : {profilesIni, rewrite, log}) {
        struct stat status {};
        ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &status), 0);
        EXPECT_TRUE(S_ISFIFO(status.st_mode)) << fifo.toStdString();
    }
}

namespace {

// Two symlinks that send GLib's index of the applications folder round for ever; returns the
// folder.
QString addSymlinkLoop(RoutingSession &routing)
{
    const QString applications = routing.session.xdg().dataHome() + QStringLiteral("/applications");
    QDir().mkpath(applications + QStringLiteral("/sub"));
    EXPECT_TRUE(QFile::link(QStringLiteral("."), applications + QStringLiteral("/loop")));
    EXPECT_TRUE(QFile::link(applications, applications + QStringLiteral("/sub/abs")));
    return applications;
}

} // namespace

TEST(Faults, WhileGLibWalksASymlinkLoopLinksAreAcceptedAndEachFailsWithALineUntilItAnswers)
{
    RoutingSession routing;
    routing.session.writeSettings({}, kAlpha);
    const QString applications = addSymlinkLoop(routing);

    const auto failedLine = [&](const QString &link) {
        return routing.logLines(QStringLiteral("Failed to open %1 in %2: GLib did not answer").arg(link, kAlpha));
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const QString link = QStringLiteral("https://example.com/stalled/%1").arg(i);
        // Answered at once: routing never waits for GLib.
        EXPECT_EQ(routing.route(link), kNowhere);
        EXPECT_TRUE(waitUntil([&] { return !failedLine(link).isEmpty(); }, 10000)) << routing.session.busLog().right(2000).toStdString();
    }

    // Nor does quitting wait for GLib.
    EXPECT_TRUE(routing.quit()) << routing.session.busLog().right(2000).toStdString();

    // Once the loop is gone GLib answers, and the next link opens.
    ASSERT_TRUE(QFile::remove(applications + QStringLiteral("/loop")));
    ASSERT_TRUE(QFile::remove(applications + QStringLiteral("/sub/abs")));
    const QString after = QStringLiteral("https://example.com/after-the-loop");
    routing.send(after);
    EXPECT_TRUE(waitUntil([&] { return firstArguments(routing.session.xdg().received(kAlpha)).contains(after); }, 15000))
        << routing.session.busLog().right(2000).toStdString();
}

TEST(Faults, AFirstStartThatGLibDoesNotAnswerGoesOnWithoutAFallback)
{
    RoutingSession routing;
    addSymlinkLoop(routing);
    EXPECT_EQ(routing.route(QStringLiteral("https://example.com/first")), kNowhere);
    EXPECT_EQ(routing.logLines(QStringLiteral("First start: GLib did not say")).size(), 1)
        << routing.session.busLog().right(2000).toStdString();
    routing.send(QStringLiteral("https://example.com/second"));
    EXPECT_TRUE(routing.quit());
}
