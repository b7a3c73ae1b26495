/*
 * Runs Pathwick as a real process in a desktop session and checks what it leaves behind: the D-Bus
 * methods it serves, the settings it saves when told to end, the recent links it keeps, and what
 * --explain and --check print. A test writes settings first, then lets a link or a bus call start
 * the service, or runs the program directly for a one-shot answer. What the service saves is read
 * only after it has been stopped, because the final save comes at the end. The one-shot tests
 * compare the settings file before and after and expect no service to be running.
 */
#include "storage/RecentLinks.h"
#include "support/DesktopSession.h"
#include "support/Wait.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QXmlStreamReader>

#include <csignal>

#include <gtest/gtest.h>

namespace {

const QString kAlpha = QStringLiteral("org.example.Alpha");

// "interface.Method(signature)" for every method in introspection XML.
QSet<QString> methodsIn(const QString &xml, const QStringList &interfaces)
{
    // A set, so the order in which interfaces and methods are listed does not matter. An entry
    // joins the argument types without a separator: a method Open taking "as" and "a{sv}" ends in
    // ".Open(asa{sv})". Malformed XML ends the loop early and yields the methods read so far;
    // empty XML yields an empty set.
    QSet<QString> methods;
    QXmlStreamReader reader(xml);
    QString interface, method, signature;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("interface"))
                interface = reader.attributes().value(QLatin1String("name")).toString();
            else if (name == QLatin1String("method")) {
                method = reader.attributes().value(QLatin1String("name")).toString();
                // Arguments are collected until the method's end tag, so each method has to start
                // from an empty signature. An argument without a direction counts as an input,
                // which is the D-Bus default for methods.
                signature.clear();
            } else if (name == QLatin1String("arg") && !method.isEmpty()
                       && reader.attributes().value(QLatin1String("direction")) != QLatin1String("out"))
                signature += reader.attributes().value(QLatin1String("type")).toString();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("method")) {
            if (interfaces.contains(interface))
                methods.insert(interface + u'.' + method + u'(' + signature + u')');
            // An empty name marks being outside a method; without this, the arguments of a signal
            // that follows would be added to the signature.
            method.clear();
        }
    }
    return methods;
}

QString readFile(const QString &path)
{
    // A file that cannot be opened reads as empty text, the same as an empty file, so callers that
    // need the content must check for it.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// GoogleTest builds a new fixture for each test, so no settings or browser launches carry over
// between tests. Within one test the session outlives the service, which can be stopped and
// started again.
class Lifecycle : public ::testing::Test {
protected:
    DesktopSession session;
    QString settingsPath() { return session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"); }
};

} // namespace

TEST_F(Lifecycle, ServesExactlyTheInterfacesItShips)
{
    // Introspecting the name makes the bus start Pathwick.
    const DesktopSession::Result live = session.run(
        QStringLiteral("gdbus"), {QStringLiteral("introspect"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                  QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--xml")});
    ASSERT_EQ(live.exitCode, 0) << live.err.toStdString();
    // Limits both sides to these two interfaces, since a live object also lists standard ones such
    // as org.freedesktop.DBus.Properties.
    const QStringList ours{QStringLiteral("org.freedesktop.Application"), QStringLiteral("com.zorvet.Pathwick")};
    const QString shipped = session.prefix() + QStringLiteral("/share/dbus-1/interfaces/");
    const QSet<QString> expected = methodsIn(readFile(shipped + QStringLiteral("org.freedesktop.Application.xml")), ours)
        + methodsIn(readFile(shipped + QStringLiteral("com.zorvet.Pathwick.xml")), ours);
    // Pins the size as well, so a shipped file that is missing or cut short shows up here as a
    // wrong count. Adding or removing a method means changing this number.
    EXPECT_EQ(expected.size(), 7);
    EXPECT_EQ(methodsIn(live.out, ours), expected);
}

TEST_F(Lifecycle, TerminationSignalsEndWithTheFinalSave)
{
    session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(testing::Message() << "signal " << signal);
        // The previous signal's final save left a file here, which would defeat the check below
        // that starting up writes nothing.
        QFile::remove(settingsPath());
        // Started by a link, with nothing stored: loading writes nothing.
        EXPECT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/")}).exitCode, 0);
        EXPECT_TRUE(waitUntil([&] { return session.servicePid() != 0; }));
        EXPECT_FALSE(QFile::exists(settingsPath()));
        const bool stopped = session.stopService(signal);
        EXPECT_TRUE(stopped);
        if (!stopped)
            continue;
        // Without a stopped service the final save may not have happened, so the loop goes on to
        // the next signal before reaching this.
        QSettings saved(settingsPath(), QSettings::IniFormat);
        EXPECT_EQ(saved.allKeys().size(), 7) << saved.allKeys().join(' ').toStdString();
        EXPECT_TRUE(saved.contains(QStringLiteral("com.zorvet.Pathwick.rules.v2")));
    }
}

// Links say where the user has been: the running program keeps them on disk only while the user
// has asked it to, and then as the settings window shows them, in the words of --explain.
TEST_F(Lifecycle, RecentLinksReachTheDiskOnlyWhileKeepingThemIsOn)
{
    session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
    session.writeSettings({makeRule(Rule::MatchType::domain, QStringLiteral("*.example.com"), kAlpha)}, kAlpha);
    const QString state = session.xdg().root() + QStringLiteral("/.local/state/pathwick");
    const QString file = state + QStringLiteral("/recent-links.json");
    // The number of runs is the total since the session began, not since the last call, hence 1, 2
    // and 3 below. Stopping the service makes it write what it holds before the files are read.
    const auto openAndStop = [&](const QString &url, int runs) {
        EXPECT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), url}).exitCode, 0);
        session.waitForBrowser(kAlpha, runs);
        EXPECT_TRUE(session.stopService());
    };
    openAndStop(QStringLiteral("https://docs.example.com/private"), 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(readFile(settingsPath()).count(QStringLiteral("docs.example.com")), 0);
    // The option is off by default, and a default is not written out as a key.
    EXPECT_EQ(readFile(settingsPath()).count(QStringLiteral("keepRecentLinks")), 0);

    {
        // The inner scope matters: QSettings writes its changes at the latest when destroyed, so
        // the file is complete before the next link starts Pathwick.
        QSettings settings(settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("com.zorvet.Pathwick.keepRecentLinks"), QStringLiteral("on"));
    }
    openAndStop(QStringLiteral("https://docs.example.com/kept"), 2);
    const std::optional<QList<RecentLink>> kept = RecentLinks::decode(readFile(file).toUtf8());
    ASSERT_TRUE(kept) << readFile(file).toStdString();
    // Only the second link is there; turning the option on does not bring back the one opened
    // while it was off.
    ASSERT_EQ(kept->size(), 1);
    EXPECT_EQ(kept->first().event.url, QStringLiteral("https://docs.example.com/kept"));
    EXPECT_EQ(kept->first().event.decision, QStringLiteral("Matched rule -> org.example.Alpha"));
    EXPECT_EQ(kept->first().event.targetBundleID, kAlpha);
    // Qt's permission flags are hexadecimal digits, not octal: 0x0070 is the group and 0x0007
    // everyone else, so only the owner may have access.
    EXPECT_EQ(QFileInfo(file).permissions() & 0x0077, 0);
    const DesktopSession::Result explained =
        session.run(session.pathwick(), {QStringLiteral("--explain"), QStringLiteral("https://docs.example.com/kept")});
    EXPECT_TRUE(explained.out.split(u'\n').contains(kept->first().event.decision)) << explained.out.toStdString();

    // Read back at the next start: the list goes on from there.
    openAndStop(QStringLiteral("https://www.example.com/next"), 3);
    const std::optional<QList<RecentLink>> both = RecentLinks::decode(readFile(file).toUtf8());
    ASSERT_TRUE(both);
    ASSERT_EQ(both->size(), 2);
    // The newest link comes first.
    EXPECT_EQ(both->first().event.url, QStringLiteral("https://www.example.com/next"));
}

TEST_F(Lifecycle, ExplainNamesTheDecidingRuleAndTouchesNothing)
{
    session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
    // Matches none of the links below, so the deciding rule is the second and the reported number
    // is put to the test.
    Rule docs = makeRule(Rule::MatchType::contains, QStringLiteral("nothing here"), kAlpha);
    // Two patterns and a source limit: the answer has to name the one pattern that matched,
    // spelled as the user wrote it, and the rule applies only when Mail is among the sources.
    Rule mail = makeRule(Rule::MatchType::domain, QStringLiteral("other.example, Example.COM"), kAlpha,
                         QStringLiteral("org.example.Mail"));
    mail.name = QStringLiteral("Mail links");
    mail.browserProfile = QStringLiteral("x7k2.Work");
    mail.privateWindow = true;
    session.writeSettings({docs, mail}, QString());
    const QByteArray before = readFile(settingsPath()).toUtf8();

    struct Case {
        QStringList arguments;
        int exitCode;
        QStringList firstLines;
    };
    // In the first case one matching source out of two is enough; in the second no source is
    // given, so the rule does not apply and no fallback is set. The third link is wrapped twice:
    // %253A becomes %3A after the outer layer and a colon after the inner one. The last is refused
    // with exit code 2.
    const Case cases[] = {
        {{"--explain", "https://example.com/x", "--source", "org.example.Chat", "--source", "org.example.Mail"}, 0,
         {"Matched rule -> org.example.Alpha", "Profile: x7k2.Work", "Private window: yes",
          "Rule 2 of 2: \"Mail links\" (Domain)", "Pattern: Example.COM (this host only)"}},
        {{"--explain", "https://example.com/x"}, 0, {"No match and no fallback"}},
        {{"--explain", "https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fwww.google.com%2Furl%3Fq%3D"
                       "https%253A%252F%252FExample.COM%252Fx%26sa%3DD&reserved=0",
          "--source", "org.example.Mail"},
         0,
         {"Unwrapped from eur01.safelinks.protection.outlook.com (Microsoft Safe Links): "
          "https://www.google.com/url?q=https%3A%2F%2FExample.COM%2Fx&sa=D",
          "Unwrapped from www.google.com (Google): https://Example.COM/x", "Matched rule -> org.example.Alpha"}},
        {{"--explain", "not a link"}, 2, {}},
    };
    for (const Case &c : cases) {
        const DesktopSession::Result result = session.run(session.pathwick(), c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err.toStdString();
        const QStringList lines = result.out.split(u'\n');
        // Compares only as many lines as the case lists, so later output is free to change and an
        // empty list checks the exit code alone.
        EXPECT_EQ(lines.mid(0, c.firstLines.size()), c.firstLines) << result.out.toStdString();
    }
    EXPECT_EQ(readFile(settingsPath()).toUtf8(), before);
    EXPECT_EQ(session.servicePid(), 0);
}

TEST_F(Lifecycle, CheckNamesTheRulesThatCanNeverDecideAndTouchesNothing)
{
    Rule all = makeRule(Rule::MatchType::domain, QStringLiteral("*.example.com"), kAlpha);
    all.name = QStringLiteral("Example");
    const QList<Rule> rules{all, makeRule(Rule::MatchType::domain, QStringLiteral("www.example.com"), kAlpha),
                            makeRule(Rule::MatchType::regex, QStringLiteral("(, ["), kAlpha),
                            makeRule(Rule::MatchType::contains, QStringLiteral("docs"), kAlpha)};
    session.writeSettings(rules, QString());
    const QByteArray before = readFile(settingsPath()).toUtf8();
    const DesktopSession::Result found = session.run(session.pathwick(), {QStringLiteral("--check")});
    EXPECT_EQ(found.exitCode, 1) << found.err.toStdString();
    EXPECT_EQ(found.out, QStringLiteral("Rule 2 (Domain): never reached: rule 1 \"Example\" catches every link it would\n"
                                        "Rule 3 (Regex): never matches: none of its regular expressions compiles\n"));
    EXPECT_EQ(readFile(settingsPath()).toUtf8(), before);
    // The same findings in the user's language, as the rules list shows them.
    session.setEnvironment(QStringLiteral("LANGUAGE"), QStringLiteral("de"));
    // The exit code stays 1 whatever the language; only the wording changes.
    const DesktopSession::Result german = session.run(session.pathwick(), {QStringLiteral("--check")});
    EXPECT_EQ(german.exitCode, 1) << german.err.toStdString();
    EXPECT_EQ(german.out, QStringLiteral("Regel 2 (Domain): nie erreicht: Regel 1 „Example“ fängt jeden Link ab, den sie "
                                         "abfangen würde\n"
                                         "Regel 3 (Regex): passt nie: keiner ihrer regulären Ausdrücke lässt sich übersetzen\n"));
    session.setEnvironment(QStringLiteral("LANGUAGE"), QStringLiteral("en"));

    // With the two faulty rules gone the same check ends with 0, so the exit code alone tells
    // whether anything was found.
    session.writeSettings({rules[0], rules[3]}, QString());
    const DesktopSession::Result clean = session.run(session.pathwick(), {QStringLiteral("--check")});
    EXPECT_EQ(clean.exitCode, 0) << clean.err.toStdString();
    EXPECT_EQ(clean.out, QStringLiteral("Each of the 2 rules can decide where links go.\n"));
    EXPECT_EQ(session.servicePid(), 0);
}
