// Links routed by the running Pathwick to the real Firefox ESR and Chromium, on a private X
// server and session bus, to pages of a local web server: a rule's first link starts the
// browser, the second reaches the instance that runs.
#include "platform/linux/BrowserFamilies.h"
#include "support/DesktopSession.h"
#include "support/PageServer.h"
#include "support/RealBrowsers.h"
#include "support/Wait.h"
#include "support/Xvfb.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using namespace RealBrowsers;

const QString kFirefoxID = QString::fromUtf16(kFirefox);
const QString kChromiumID = QString::fromUtf16(kChromium);
// Chromium's entry as installed, but for --no-sandbox when the tests run as root.
const QString kChromiumCopy = QStringLiteral("org.example.Chromium");
// A cold browser on a busy two-core machine.
constexpr int kStartMs = 90000;

// Members are destroyed in reverse order: the page server first, then the session, and the X
// server last, so the display outlives the session that uses it.
class RealBrowser : public ::testing::Test {
protected:
    XvfbServer xvfb;
    DesktopSession session;
    PageServer pages;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(xvfb.start(&error)) << error.toStdString();
        // Must be set before the first link: the bus hands this environment to Pathwick when it
        // starts it, and the browsers that Pathwick launches need the display as well.
        session.setActivationEnvironment(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        prepareFirefox(session.xdg().configHome());
        prepareChromium(session.xdg().configHome());
        // The copy has an id of its own, so the entry as installed stays available beside it for
        // the /as-installed/ rule.
        chromiumEntryCopy(session.xdg().dataHome() + QStringLiteral("/applications"), kChromiumCopy);
        // The folder in a page's path picks the browser. The fallback is empty, so a path that no
        // rule catches opens nowhere instead of hiding a routing mistake.
        session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/firefox/"), kFirefoxID),
                               makeRule(Rule::MatchType::contains, QStringLiteral("/chromium/"), kChromiumCopy),
                               makeRule(Rule::MatchType::contains, QStringLiteral("/as-installed/"), kChromiumID)},
                              {});
    }

    // Browsers outlive the link that started them. They are found by the session's folder and
    // ended here, while the fixture's members, which are destroyed after TearDown, still exist.
    void TearDown() override { endProcessesOf(session.xdg().root()); }

    // Success means only that gio handed the link over; whether a browser showed the page is for
    // expectShown to find out.
    void open(const QString &path)
    {
        const DesktopSession::Result result = session.run(QStringLiteral("gio"), {QStringLiteral("open"), pages.url(path)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString() << "\nThe session's log:\n" << session.busLog().toStdString();
    }

    // Waits until the page at `path` has been asked for and a window shows its title.
    void expectShown(const QString &path, int timeoutMs)
    {
        // Two waits, since a request alone does not prove that a window shows the page. The
        // caller's timeout covers the browser's start; once the page has been asked for, 20
        // seconds must do for the title.
        EXPECT_TRUE(waitUntil([&] { return pages.requested().contains(path); }, timeoutMs))
            << path.toStdString() << " was never asked for; the session's log:\n" << session.busLog().toStdString();
        EXPECT_TRUE(waitUntil([&] { return windowShows(PageServer::titleOf(path)); }, 20000))
            << "no window shows " << path.toStdString();
    }

    // The title is escaped because xdotool takes the name to search for as a regular expression.
    bool windowShows(const QString &title) { return windowMatches(QRegularExpression::escape(title)); }
    // Whether a window's name matches the regular expression `pattern`.
    bool windowMatches(const QString &pattern)
    {
        // xdotool search exits with an error when no window matches, which the helper below turns
        // into nullopt; an empty result is therefore the answer "no".
        return xdotool({QStringLiteral("search"), QStringLiteral("--name"), pattern}).has_value();
    }

    // The names of the session's windows, to tell what was shown instead.
    QStringList windowNames()
    {
        QStringList names;
        // The pattern "." matches any name that is not empty.
        const std::optional<QString> ids = xdotool({QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")});
        for (const QString &id : ids.value_or(QString()).split(u'\n', Qt::SkipEmptyParts))
            names << xdotool({QStringLiteral("getwindowname"), id}).value_or(QString()).trimmed();
        return names;
    }

    // Gives the output, or nullopt when the program did not start, took longer than 5 seconds or
    // exited with an error. Callers cannot tell these cases apart.
    std::optional<QString> xdotool(const QStringList &arguments)
    {
        QProcessEnvironment environment = session.environment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xvfb.display()));
        QProcess run;
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral("xdotool"), arguments);
        if (!run.waitForFinished(5000) || run.exitCode() != 0)
            return std::nullopt;
        return QString::fromUtf8(run.readAllStandardOutput());
    }

    // Filters the log line by line, so a launcher message that runs over several lines counts
    // once, by the line that carries the prefix and `part`.
    QStringList launcherLines(const QString &part) const
    {
        return session.busLog().split(u'\n').filter(QStringLiteral("[launcher]: ")).filter(part);
    }

    // `rule` serves twice: as the folder in the path, which makes the matching rule apply, and as
    // the choice of the browser id expected in the log. `browser` is the id by which the
    // installation and its processes are looked up.
    void routesTwoLinks(const QString &browser, const QString &rule)
    {
        ASSERT_TRUE(installed(browser)) << browser.toStdString() << " is not installed (scripts/install-deps.sh installs it)";
        const QString first = QStringLiteral("/%1/first").arg(rule);
        const QString second = QStringLiteral("/%1/second").arg(rule);
        open(first);
        expectShown(first, kStartMs);
        // The process ids after the first link are the yardstick: the same list after the second
        // shows that the running browser took it and that no other stayed beside it.
        const QList<qint64> running = mainProcesses(session.xdg().root(), browser);
        EXPECT_EQ(running.size(), 1);

        open(second);
        expectShown(second, 30000);
        EXPECT_EQ(mainProcesses(session.xdg().root(), browser), running) << "the second link started a browser of its own";
        // The whole list is compared, so a page loaded twice or out of order fails as well.
        EXPECT_EQ(pages.requested(), (QStringList{first, second}));
        for (const QString &path : {first, second}) {
            // Polled, because the page can be on screen before the launcher's line is in the log.
            EXPECT_TRUE(waitUntil([&] { return launcherLines(pages.url(path)).size() == 1; }, 10000));
            // section(..., 1) keeps what follows the prefix, and value(0) gives an empty string
            // for an empty list, so a missing line fails the comparison instead of reading past
            // the end. The Chromium rule points to the copy, so the log names the copy's id.
            EXPECT_EQ(launcherLines(pages.url(path)).value(0).section(QStringLiteral("[launcher]: "), 1),
                      QStringLiteral("Successfully opened %1 in %2").arg(pages.url(path), rule == QLatin1String("firefox") ? browser : kChromiumCopy))
                << session.busLog().toStdString();
        }
    }
};

} // namespace

TEST_F(RealBrowser, FirefoxOpensTheFirstLinkAndItsRunningInstanceTheSecond)
{
    routesTwoLinks(kFirefoxID, QStringLiteral("firefox"));
}

TEST_F(RealBrowser, ChromiumOpensTheFirstLinkAndItsRunningInstanceTheSecond)
{
    routesTwoLinks(kChromiumID, QStringLiteral("chromium"));
}

// A rule per profile: each link is asked for in its profile's language, a profile that runs gets
// its next link through the browser's own remoting, and another profile starts alongside.
TEST_F(RealBrowser, FirefoxOpensEachRulesLinkInItsProfile)
{
    ASSERT_TRUE(installed(kFirefoxID));
    // The session's environment puts the new profiles into the session's own home; headless,
    // because creating a profile needs no window.
    QProcessEnvironment headless = session.environment();
    headless.insert(QStringLiteral("MOZ_HEADLESS"), QStringLiteral("1"));
    for (const QString &name : {QStringLiteral("work"), QStringLiteral("home")}) {
        QProcess create;
        create.setProcessEnvironment(headless);
        create.start(QStringLiteral("firefox-esr"), {QStringLiteral("-CreateProfile"), name});
        // Each run is waited for before the next begins, since both register their profile in the
        // same Firefox home.
        ASSERT_TRUE(create.waitForFinished(60000));
        ASSERT_EQ(create.exitCode(), 0) << create.readAllStandardError().toStdString();
    }
    BrowserFamilies::Homes homes{session.xdg().root(), session.xdg().configHome(), session.xdg().configHome()};
    QHash<QString, BrowserFamilies::Profile> byName;
    // Firefox chooses the folder of a new profile, so folder and key are looked up by the name
    // given above, through the same BrowserFamilies code that Pathwick has.
    for (const BrowserFamilies::Profile &profile : BrowserFamilies::profilesOf(*BrowserFamilies::installOf(kFirefoxID, homes)))
        byName.insert(profile.profile.name, profile);
    // Checked before the lookups below, because operator[] of a QHash that is not const inserts an
    // empty profile for a missing name.
    ASSERT_TRUE(byName.contains("work") && byName.contains("home")) << QStringList(byName.keys()).join(u' ').toStdString();
    // The language marks the profile from the outside: a page asked for in "de" came from work,
    // one in "fr" from home.
    prepareFirefoxProfile(byName["work"].folder, QStringLiteral("de"));
    prepareFirefoxProfile(byName["home"].folder, QStringLiteral("fr"));
    Rule work = makeRule(Rule::MatchType::contains, QStringLiteral("/work/"), kFirefoxID);
    work.browserProfile = byName["work"].profile.key;
    Rule home = makeRule(Rule::MatchType::contains, QStringLiteral("/home/"), kFirefoxID);
    home.browserProfile = byName["home"].profile.key;
    Rule secret = makeRule(Rule::MatchType::contains, QStringLiteral("/secret/"), kFirefoxID);
    // Same profile as the work rule, so that the private window differs from the ordinary one in
    // nothing but privateWindow.
    secret.browserProfile = byName["work"].profile.key;
    secret.privateWindow = true;
    // Replaces the rules from SetUp before the first link of this test starts the service.
    session.writeSettings({work, home, secret}, {});

    // Narrows the browser's main processes to those started with this profile folder. The
    // arguments in /proc are separated by NUL bytes and compared whole, so a folder whose name
    // merely begins the same does not count. A process that has ended in the meantime has no file
    // to open and is left out.
    const auto withProfile = [&](const QString &folder) {
        QList<qint64> pids;
        for (const qint64 pid : mainProcesses(session.xdg().root(), kFirefoxID)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(QFile::encodeName(folder)))
                pids << pid;
        }
        return pids;
    };
    open(QStringLiteral("/work/first"));
    expectShown(QStringLiteral("/work/first"), kStartMs);
    EXPECT_EQ(pages.languageOf(QStringLiteral("/work/first")), "de");
    const QList<qint64> workProcess = withProfile(byName["work"].folder);
    EXPECT_EQ(workProcess.size(), 1);

    open(QStringLiteral("/home/first"));
    expectShown(QStringLiteral("/home/first"), kStartMs);
    EXPECT_EQ(pages.languageOf(QStringLiteral("/home/first")), "fr");
    EXPECT_EQ(withProfile(byName["home"].folder).size(), 1) << "the second profile did not start alongside";

    open(QStringLiteral("/work/second"));
    expectShown(QStringLiteral("/work/second"), 30000);
    EXPECT_EQ(pages.languageOf(QStringLiteral("/work/second")), "de");
    // The same process id as after the first link: the running work profile was reached, not
    // restarted.
    EXPECT_EQ(withProfile(byName["work"].folder), workProcess) << "the running profile did not get the link";
    // One process for work and one for home.
    EXPECT_EQ(mainProcesses(session.xdg().root(), kFirefoxID).size(), 2);

    // A private window of the running profile.
    open(QStringLiteral("/secret/first"));
    expectShown(QStringLiteral("/secret/first"), 30000);
    EXPECT_EQ(pages.languageOf(QStringLiteral("/secret/first")), "de");
    EXPECT_EQ(withProfile(byName["work"].folder), workProcess);
    const auto privately = [](const QString &path) -> QString {
        return QRegularExpression::escape(PageServer::titleOf(path)) + QStringLiteral(".*Private Browsing");
    };
    // expectShown is content with the bare title, which an ordinary window would have too; this
    // waits for the private marking after it.
    EXPECT_TRUE(waitUntil([&] { return windowMatches(privately(QStringLiteral("/secret/first"))); }, 20000))
        << windowNames().join(u'\n').toStdString();
    // The counter-check: the pattern must not match the ordinary window of the same profile.
    EXPECT_FALSE(windowMatches(privately(QStringLiteral("/work/second"))));
    // The ordinary window sends the cookie kept from an earlier page. The private one sends none,
    // though its language shows that it belongs to the same profile.
    EXPECT_EQ(pages.cookieOf(QStringLiteral("/work/second")), "seen=1");
    EXPECT_EQ(pages.cookieOf(QStringLiteral("/secret/first")), "");
    EXPECT_TRUE(launcherLines(QStringLiteral("no longer exists")).isEmpty()) << session.busLog().toStdString();
}

TEST_F(RealBrowser, ChromiumOpensEachRulesLinkInItsProfile)
{
    ASSERT_TRUE(installed(kChromiumID));
    // Its own entry's id, so that Pathwick knows where its profiles are; as a copy that runs
    // without the sandbox when the tests run as root.
    chromiumEntryCopy(session.xdg().dataHome() + QStringLiteral("/applications"), kChromiumID);
    prepareChromiumProfile(session.xdg().configHome(), QStringLiteral("Default"), QStringLiteral("fr"));
    prepareChromiumProfile(session.xdg().configHome(), QStringLiteral("Profile 1"), QStringLiteral("de"));
    // QFile creates no folders, so Chromium's own must exist by now; the preparation has to come
    // first.
    QFile state(session.xdg().configHome() + QStringLiteral("/chromium/Local State"));
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    // The keys of info_cache are folder names, and the names inside are what a user sees. The
    // rules below store the folder, "Profile 1", and not "Work".
    state.write(R"({"profile":{"info_cache":{"Default":{"name":"Person 1"},"Profile 1":{"name":"Work"}}}})");
    state.close();
    Rule work = makeRule(Rule::MatchType::contains, QStringLiteral("/work/"), kChromiumID);
    work.browserProfile = QStringLiteral("Profile 1");
    Rule home = makeRule(Rule::MatchType::contains, QStringLiteral("/home/"), kChromiumID);
    home.browserProfile = QStringLiteral("Default");
    Rule secret = makeRule(Rule::MatchType::contains, QStringLiteral("/secret/"), kChromiumID);
    secret.browserProfile = QStringLiteral("Profile 1");
    secret.privateWindow = true;
    session.writeSettings({work, home, secret}, {});

    open(QStringLiteral("/work/first"));
    expectShown(QStringLiteral("/work/first"), kStartMs);
    // Compared by its beginning, so that a regional form such as de-DE passes too.
    EXPECT_TRUE(pages.languageOf(QStringLiteral("/work/first")).startsWith(QStringLiteral("de")))
        << pages.languageOf(QStringLiteral("/work/first")).toStdString();
    const QList<qint64> running = mainProcesses(session.xdg().root(), kChromiumID);
    EXPECT_EQ(running.size(), 1);

    // The home page is the first of its profile but gets the short timeout, because the browser is
    // already running.
    for (const QString &path : {QStringLiteral("/home/first"), QStringLiteral("/work/second")}) {
        open(path);
        expectShown(path, 30000);
    }
    EXPECT_TRUE(pages.languageOf(QStringLiteral("/home/first")).startsWith(QStringLiteral("fr")))
        << pages.languageOf(QStringLiteral("/home/first")).toStdString();
    EXPECT_TRUE(pages.languageOf(QStringLiteral("/work/second")).startsWith(QStringLiteral("de")));
    // One browser for both profiles: the running one got both links.
    EXPECT_EQ(mainProcesses(session.xdg().root(), kChromiumID), running);

    open(QStringLiteral("/secret/first"));
    expectShown(QStringLiteral("/secret/first"), 30000);
    EXPECT_TRUE(pages.languageOf(QStringLiteral("/secret/first")).startsWith(QStringLiteral("de")));
    // Its title does not say so: an incognito window is told by the cookie it does not send.
    EXPECT_EQ(pages.cookieOf(QStringLiteral("/work/second")), "seen=1");
    EXPECT_EQ(pages.cookieOf(QStringLiteral("/secret/first")), "");
    EXPECT_TRUE(launcherLines(QStringLiteral("no longer exists")).isEmpty()) << session.busLog().toStdString();
}

TEST_F(RealBrowser, AChromiumThatEndsAtOnceIsReportedWithWhatItSaid)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Chromium as installed ends at once only when it runs as root";
    ASSERT_TRUE(installed(kChromiumID));
    // The launcher logs the full address, so the lines are looked up by that and not by the path.
    const QString link = pages.url(QStringLiteral("/as-installed/page"));
    open(QStringLiteral("/as-installed/page"));
    // No page will appear, so the launcher's report is the only thing to wait for.
    ASSERT_TRUE(waitUntil([&] { return !launcherLines(link).isEmpty(); }, kStartMs)) << session.busLog().toStdString();
    const QStringList lines = launcherLines(link);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].contains(QStringLiteral("[launcher]: Failed to open %1 in chromium: ").arg(link))) << lines[0].toStdString();
    // What it wrote to standard error, over as many lines as it took.
    const QString log = session.busLog();
    // Searched from the failure line onwards, so the same text earlier in the log would not count.
    EXPECT_TRUE(log.mid(log.indexOf(lines[0])).contains(QStringLiteral("Running as root without --no-sandbox is not supported")))
        << log.toStdString();
    // The page server was never asked, so the failure was not reported for a link that opened
    // after all.
    EXPECT_TRUE(pages.requested().isEmpty());
}
