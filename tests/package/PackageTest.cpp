/*
 * Examines the built Debian package in three ways, each closer to real use. Some tests read the
 * control fields and the file listing straight from the archive; others unpack it into a temporary
 * folder and hand its files to the validators for their formats; the last ones install it with
 * dpkg under a root of their own, so that its maintainer scripts run too. Each test of a fixture
 * gets a new temporary directory, so nothing carries over from one to the next. The work is done
 * by external tools, whose exit code and output are the evidence.
 */
#include "routing/RulesDocument.h"
#include "support/DesktopSession.h"
#include "support/QtPrinters.h"
#include "support/RunProgram.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QString kDeb = QStringLiteral(PATHWICK_DEB);

// A file that cannot be opened reads as empty text, so a missing file shows up as a failed check
// of its content.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::string describe(const ProgramResult &result)
{
    // Both outputs go in through one arg() call: with a call for each, a %3 printed by the program
    // would be taken for a placeholder.
    return QStringLiteral("exit %1\n%2%3").arg(result.exitCode).arg(result.out, result.err).toStdString();
}

// A field the package lacks prints nothing, so absent and empty both come back as an empty string.
QString field(const QString &name)
{
    return runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), kDeb, name}).out.trimmed();
}

// The package's files unpacked into a folder of their own, as dpkg would place them under /.
class Unpacked : public ::testing::Test {
protected:
    QTemporaryDir m_dir;

    // A fatal failure here makes GoogleTest skip the test's body, so the tests can count on the
    // files being there. Extraction with -x runs no maintainer scripts.
    void SetUp() override
    {
        const ProgramResult unpacked = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), kDeb, root()});
        ASSERT_EQ(unpacked.exitCode, 0) << describe(unpacked);
    }
    QString root() const { return m_dir.path(); }
    // Takes the path without a leading slash, as in "usr/bin/pathwick".
    QString file(const QString &path) const { return root() + u'/' + path; }
};

} // namespace

TEST(Package, ControlFieldsDescribeIt)
{
    EXPECT_EQ(field(QStringLiteral("Package")), QStringLiteral("pathwick"));
    EXPECT_EQ(field(QStringLiteral("Version")), QStringLiteral(PATHWICK_VERSION));
    EXPECT_EQ(field(QStringLiteral("Architecture")),
              runProgram(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
    EXPECT_EQ(field(QStringLiteral("Section")), QStringLiteral("web"));
    // The form is a name, then an address in angle brackets with exactly one @ and no spaces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[^<>]+ <[^@<>\\s]+@[^@<>\\s]+>$"))
                    .match(field(QStringLiteral("Maintainer"))).hasMatch())
        << field(QStringLiteral("Maintainer")).toStdString();
    EXPECT_FALSE(field(QStringLiteral("Description")).isEmpty());
    EXPECT_EQ(field(QStringLiteral("Homepage")), QString());

    QStringList depends;
    // Commas separate the dependencies and bars their alternatives; the text before the first
    // space is the name. "a (>= 1.0) | b, c" gives a, b and c, so a package offered only as an
    // alternative counts as well.
    for (const QString &alternatives : field(QStringLiteral("Depends")).split(u',')) {
        for (const QString &one : alternatives.split(u'|'))
            depends << one.trimmed().section(u' ', 0, 0);
    }
    // From the binary, and the programs it runs.
    for (const char *package : {"libqt6core6", "libqt6widgets6", "libglib2.0-0", "libicu72", "libglib2.0-bin", "xdg-utils", "qt6-wayland"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << package << " missing from " << depends.join(u' ').toStdString();
}

TEST(Package, HoldsExactlyTheInstalledFiles)
{
    const ProgramResult listing = runProgram(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), kDeb});
    ASSERT_EQ(listing.exitCode, 0) << describe(listing);
    QStringList files;
    for (const QString &line : listing.out.split(u'\n', Qt::SkipEmptyParts)) {
        // "-rw-r--r-- root/root 497 2026-12-18 21:25 ./usr/share/..."
        const QStringList columns = line.split(u' ', Qt::SkipEmptyParts);
        ASSERT_GE(columns.size(), 6) << line.toStdString();
        // The owner recorded in the archive has to be root, whichever user built the package.
        EXPECT_EQ(columns[1], QStringLiteral("root/root")) << line.toStdString();
        // Directories are left out, since only what they hold is compared. mid(2) takes off the
        // leading "./".
        if (!columns[0].startsWith(u'd'))
            files << columns[5].mid(2);
    }
    files.sort();
    // Lists are compared in order, so a new entry has to go where sort() puts it:
    // "Pathwick-symbolic.svg" comes before "Pathwick.svg" because '-' sorts before '.'. A file
    // missing from the package fails the test just as an extra one does.
    const QStringList expected = {
        "usr/bin/pathwick",
        "usr/libexec/pathwick/pathwick-open",
        "usr/share/applications/com.zorvet.Pathwick.desktop",
        "usr/share/bash-completion/completions/pathwick",
        "usr/share/dbus-1/interfaces/com.zorvet.Pathwick.xml",
        "usr/share/dbus-1/interfaces/org.freedesktop.Application.xml",
        "usr/share/dbus-1/services/com.zorvet.Pathwick.service",
        "usr/share/doc/pathwick/changelog.gz",
        "usr/share/doc/pathwick/copyright",
        "usr/share/gnome-shell/extensions/pathwick@zorvet.com/extension.js",
        "usr/share/gnome-shell/extensions/pathwick@zorvet.com/metadata.json",
        "usr/share/icons/hicolor/scalable/apps/com.zorvet.Pathwick-symbolic.svg",
        "usr/share/icons/hicolor/scalable/apps/com.zorvet.Pathwick.svg",
        "usr/share/man/man1/pathwick.1.gz",
        "usr/share/metainfo/com.zorvet.Pathwick.metainfo.xml",
        "usr/share/pathwick/kwin/focus.js",
        "usr/share/pathwick/pathwick-rules.schema.json",
        "usr/share/pathwick/translations/pathwick_de.qm",
    };
    EXPECT_EQ(files, expected);
}

TEST(Package, LintianFindsNothingToComplainAbout)
{
    const ProgramResult lintian = runProgram(QStringLiteral("lintian"),
        {QStringLiteral("--fail-on"), QStringLiteral("error,warning"), QStringLiteral("--no-tag-display-limit"), kDeb},
        QProcessEnvironment::systemEnvironment(), QString(), 120000);
    EXPECT_EQ(lintian.exitCode, 0) << describe(lintian);
    // Looks for error and warning tags in the text as well as in the exit code. MultilineOption
    // lets ^ match at the start of every line; without it only the first line would be looked at.
    EXPECT_FALSE(lintian.out.contains(QRegularExpression(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption)))
        << lintian.out.toStdString();
}

TEST_F(Unpacked, DesktopEntryAndBusServiceStartTheInstalledProgram)
{
    const QString entry = file(QStringLiteral("usr/share/applications/com.zorvet.Pathwick.desktop"));
    const ProgramResult validated = runProgram(QStringLiteral("desktop-file-validate"), {entry});
    EXPECT_EQ(validated.exitCode, 0) << describe(validated);
    // The validator can print warnings and still exit with 0, so it has to be silent too.
    EXPECT_EQ(validated.out + validated.err, QString()) << describe(validated);

    const auto lines = [](const QString &text) { return text.split(u'\n'); };
    // Links go to the small sender; the entry's actions and the bus start the program itself.
    const QStringList entryLines = lines(readFile(entry));
    // The list is searched for a whole line, so an Exec line with one more argument, or one fewer,
    // does not pass.
    EXPECT_TRUE(entryLines.contains(QStringLiteral("Exec=/usr/libexec/pathwick/pathwick-open %U")));
    EXPECT_TRUE(entryLines.contains(QStringLiteral("Exec=/usr/bin/pathwick --ask-next")));
    EXPECT_TRUE(lines(readFile(file(QStringLiteral("usr/share/dbus-1/services/com.zorvet.Pathwick.service"))))
                    .contains(QStringLiteral("Exec=/usr/bin/pathwick --service")));
}

TEST_F(Unpacked, AppStreamMetadataIsValid)
{
    // The tree check also finds the desktop entry the metadata launches.
    const ProgramResult tree = runProgram(QStringLiteral("appstreamcli"), {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), root()});
    EXPECT_EQ(tree.exitCode, 0) << describe(tree);
    const QString metainfo = readFile(file(QStringLiteral("usr/share/metainfo/com.zorvet.Pathwick.metainfo.xml")));
    // The closing quote is part of the text searched for, so version 1.2 is not satisfied by an
    // entry for 1.20.
    EXPECT_TRUE(metainfo.contains(QStringLiteral("<release version=\"%1\"").arg(QStringLiteral(PATHWICK_VERSION))));

    // This second metadata file comes from a path set by the build, not from the unpacked package,
    // and is checked by itself, without the tree around it.
    const ProgramResult withScreenshots = runProgram(QStringLiteral("appstreamcli"),
        {QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral(PATHWICK_METAINFO_WITH_SCREENSHOTS)});
    EXPECT_EQ(withScreenshots.exitCode, 0) << describe(withScreenshots);
}

TEST_F(Unpacked, ManualPageRendersWithoutWarnings)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed width keeps the line breaks the same whatever terminal the test runs in.
    env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
    const ProgramResult man = runProgram(QStringLiteral("man"),
        {QStringLiteral("--warnings"), QStringLiteral("-l"), file(QStringLiteral("usr/share/man/man1/pathwick.1.gz"))}, env);
    EXPECT_EQ(man.exitCode, 0) << describe(man);
    // Formatting warnings arrive on standard error and need not change the exit code.
    EXPECT_EQ(man.err, QString());
    // The options come from --help, the rest from the sections written beside it.
    for (const char *text : {"SYNOPSIS", "--list-apps", "EXIT STATUS", "D-BUS", "com.zorvet.Pathwick", "FILES", "ENVIRONMENT"})
        EXPECT_TRUE(man.out.contains(QLatin1String(text))) << text;
}

TEST_F(Unpacked, TheRulesSchemaTakesWhatThePathwickWritesAndRefusesWhatItRefuses)
{
    // Between them the two rules cover both ends: one with every field filled in, one disabled,
    // with empty texts and no source application.
    Rule full{QUuid::createUuid(), QStringLiteral("Work"), QStringLiteral("corp.example"), Rule::MatchType::domain,
              QStringLiteral("firefox-esr"), true, QStringLiteral("org.example.Mail"), QStringLiteral("x7k2.Work"), true};
    Rule plain{QUuid::createUuid(), QString(), QString(), Rule::MatchType::regex, QStringLiteral("chromium"), false,
               std::nullopt};
    RulesDocument document;
    document.rules = {full, plain};
    document.fallback = QStringLiteral("chromium");
    document.fallbackProfile = QString();
    document.fallbackPrivate = document.fallbackAsk = document.removeTracking = false;
    document.unwrapLinks = true;
    const QByteArray good = *writeRulesDocument(document);
    // The unbroken document has to be readable first, or the refusals below would prove nothing.
    ASSERT_TRUE(readRulesDocument(good).document);

    // The schema says no to what the program's own reader says no to.
    const auto broken = [&](const char *from, const char *to) { return QByteArray(good).replace(from, to); };
    // In order: another version, an unknown key, a value in the wrong case, a string for a
    // boolean, a misspelt key and a missing one. The texts must match the writer's spacing
    // exactly: where one is not found, replace() changes nothing, the document stays valid and the
    // case fails. The last one takes the comma before it along, so that the rest is still JSON.
    const QList<QByteArray> refused{
        broken("\"version\": 1", "\"version\": 2"),
        broken("\"fallback\":", "\"fallbak\": \"x\", \"fallback\":"),
        broken("\"Domain\"", "\"domain\""),
        broken("\"isEnabled\": false", "\"isEnabled\": \"false\""),
        broken("\"unwrapLinks\"", "\"unwrapLink\""),
        broken(",\n      \"isEnabled\": true", ""),
    };
    // Exit code 3 is kept for a document the schema turns down. An uncaught Python exception, such
    // as a missing module, a bad schema or broken JSON, exits with 1 and so cannot pass for a
    // refusal.
    const QString script = QStringLiteral(
        "import json, sys, jsonschema\n"
        "schema = json.load(open(sys.argv[1]))\n"
        "jsonschema.Draft202012Validator.check_schema(schema)\n"
        "valid = jsonschema.Draft202012Validator(schema).is_valid(json.load(sys.stdin))\n"
        "sys.exit(0 if valid else 3)\n");
    const QString schema = file(QStringLiteral("usr/share/pathwick/pathwick-rules.schema.json"));
    const auto check = [&](const QByteArray &json) {
        // The file is deleted when this object goes, so it has to live until the program has
        // finished reading.
        QTemporaryFile input;
        EXPECT_TRUE(input.open());
        input.write(json);
        // Another process opens the file by name, so the bytes must have left Qt's buffer by then.
        input.flush();
        // The shell is there only for the redirection to standard input. The values after its
        // command become $0, $1 and $2, which spares quoting the script or the paths.
        return runProgram(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("/usr/bin/python3 -c \"$0\" \"$1\" < \"$2\""),
                                                 script, schema, input.fileName()});
    };
    const ProgramResult accepted = check(good);
    EXPECT_EQ(accepted.exitCode, 0) << describe(accepted);
    for (const QByteArray &json : refused) {
        // Reader and schema have to agree on each broken document; a change to one of them that is
        // not made in the other fails here.
        EXPECT_FALSE(readRulesDocument(json).document) << json.constData();
        EXPECT_EQ(check(json).exitCode, 3) << json.constData();
    }
}

namespace {

// A root of its own into which dpkg installs the package and runs its maintainer scripts, which
// see the root through DPKG_ROOT.
class ThrowAwayRoot : public ::testing::Test {
protected:
    QTemporaryDir m_dir;

    QString root() const { return m_dir.path(); }

    void SetUp() override
    {
        // The least that dpkg and update-alternatives need to work under another root: the folders
        // of their databases, and usr/bin for the links.
        for (const char *dir : {"var/lib/dpkg/info", "var/lib/dpkg/updates", "var/lib/dpkg/alternatives", "etc/alternatives", "usr/bin"})
            ASSERT_TRUE(QDir().mkpath(root() + u'/' + QLatin1String(dir)));
        for (const char *file : {"var/lib/dpkg/status", "var/lib/dpkg/available"}) {
            // Opening for writing creates the file. An empty status file tells dpkg that no
            // package is installed.
            QFile empty(root() + u'/' + QLatin1String(file));
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
    }

    // With --root both the database and the files live in the temporary folder. The empty root has
    // no shell to chroot into, hence the chrootless scripts; no dependency is installed in it,
    // hence --force-depends; and --force-not-root lets an ordinary user run the test.
    ProgramResult dpkg(const QStringList &action) const
    {
        return runProgram(QStringLiteral("dpkg"),
                          QStringList{QStringLiteral("--root=") + root(), QStringLiteral("--force-script-chrootless"),
                                      QStringLiteral("--force-depends"), QStringLiteral("--force-not-root"),
                                      QStringLiteral("--log=/dev/null")} + action);
    }
    ProgramResult alternatives(const QStringList &action) const
    {
        return runProgram(QStringLiteral("update-alternatives"), QStringList{QStringLiteral("--root"), root()} + action);
    }

    struct Choice {
        QString value;              // what the link points to now
        QMap<QString, int> offered; // path → priority
    };
    // Reads the query's "Key: value" lines. Each Priority line belongs to the Alternative line
    // before it, so the path is remembered until its priority comes: "Alternative:
    // /usr/bin/other-browser" followed by "Priority: 40" stores 40 under that path. For an unknown
    // name the result stays empty.
    Choice choice(const QString &name) const
    {
        Choice choice;
        const ProgramResult query = alternatives({QStringLiteral("--query"), name});
        QString current;
        for (const QString &line : query.out.split(u'\n')) {
            if (line.startsWith(QLatin1String("Value: ")))
                choice.value = line.mid(7);
            else if (line.startsWith(QLatin1String("Alternative: ")))
                current = line.mid(13);
            else if (line.startsWith(QLatin1String("Priority: ")))
                choice.offered.insert(current, line.mid(10).toInt());
        }
        return choice;
    }
};

const QStringList kBrowserAlternatives = {QStringLiteral("x-www-browser"), QStringLiteral("gnome-www-browser")};
// The path as the package knows it, without the temporary root. The alternatives are compared with
// it as it stands; to reach the file itself, root() goes in front.
const QString kInstalled = QStringLiteral("/usr/bin/pathwick");

} // namespace

TEST_F(ThrowAwayRoot, AlternativesNeverTakeOverAndLeaveWithThePackage)
{
    // A real browser was there first.
    const QString other = QStringLiteral("/usr/bin/other-browser");
    // update-alternatives accepts only a path that exists under its root; an empty file is enough.
    QFile otherProgram(root() + other);
    ASSERT_TRUE(otherProgram.open(QIODevice::WriteOnly));
    for (const QString &name : kBrowserAlternatives) {
        // In automatic mode the highest priority wins, so the package has to register itself with
        // less than 40 to stay behind this browser.
        const ProgramResult added = alternatives({QStringLiteral("--install"), QStringLiteral("/usr/bin/") + name, name, other, QStringLiteral("40")});
        ASSERT_EQ(added.exitCode, 0) << describe(added);
    }

    // Every browser alternative still points at the real browser; Pathwick is offered below it,
    // or, once removed, not at all.
    const auto expectRealBrowserChosen = [&](bool pathwickOffered) {
        for (const QString &name : kBrowserAlternatives) {
            SCOPED_TRACE(name.toStdString());
            const Choice now = choice(name);
            EXPECT_EQ(now.value, other);
            EXPECT_EQ(now.offered.contains(kInstalled), pathwickOffered);
            // value() gives 0 for a path that is not offered, and 0 < 40 would hold without saying
            // anything, so the priorities are compared only when both are there.
            if (pathwickOffered) {
                EXPECT_LT(now.offered.value(kInstalled), now.offered.value(other));
            }
        }
    };

    const ProgramResult installed = dpkg({QStringLiteral("--install"), kDeb});
    ASSERT_EQ(installed.exitCode, 0) << describe(installed);
    expectRealBrowserChosen(true);

    // Chosen by hand, it stays chosen across a reinstall (an upgrade runs the same scripts).
    ASSERT_EQ(alternatives({QStringLiteral("--set"), QStringLiteral("x-www-browser"), kInstalled}).exitCode, 0);
    const ProgramResult again = dpkg({QStringLiteral("--install"), kDeb});
    ASSERT_EQ(again.exitCode, 0) << describe(again);
    EXPECT_EQ(choice(QStringLiteral("x-www-browser")).value, kInstalled);
    // Checks the link on disk as well as the database's answer. Its target is the path without the
    // temporary root.
    EXPECT_EQ(QFileInfo(root() + QStringLiteral("/etc/alternatives/x-www-browser")).symLinkTarget(), kInstalled);

    const ProgramResult removed = dpkg({QStringLiteral("--remove"), QStringLiteral("pathwick")});
    ASSERT_EQ(removed.exitCode, 0) << describe(removed);
    // Pathwick was the manual choice for x-www-browser until now; once it is withdrawn the name
    // falls back to automatic mode, and the other browser is chosen again for both names.
    expectRealBrowserChosen(false);
    EXPECT_FALSE(QFile::exists(root() + kInstalled));
}

TEST_F(ThrowAwayRoot, InstalledProgramRoutesALinkOnAPrivateBus)
{
    const ProgramResult installed = dpkg({QStringLiteral("--install"), kDeb});
    ASSERT_EQ(installed.exitCode, 0) << describe(installed);
    const QString program = root() + kInstalled;

    DesktopSession session(root() + QStringLiteral("/usr"));
    const QString alpha = QStringLiteral("org.example.Alpha");
    const QString beta = QStringLiteral("org.example.Beta");
    session.xdg().addBrowser(alpha, QStringLiteral("Alpha"));
    session.xdg().addBrowser(beta, QStringLiteral("Beta"));
    session.xdg().updateDesktopDatabase();
    // The links sent below contain /docs/, so they belong to Alpha. Beta is there to show a link
    // that the rule failed to catch.
    session.writeSettings({makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), alpha)}, beta);

    const DesktopSession::Result version = session.run(program, {QStringLiteral("--version")});
    EXPECT_EQ(version.out, QStringLiteral("Pathwick %1\n").arg(QStringLiteral(PATHWICK_VERSION))) << describe(version);
    const DesktopSession::Result browsers = session.run(program, {QStringLiteral("--list-browsers")});
    EXPECT_EQ(browsers.exitCode, 0) << describe(browsers);
    const QStringList lines = browsers.out.split(u'\n');
    // The tabs on both sides of the name make sure that the id and the name each fill a whole
    // column.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.startsWith(alpha + QStringLiteral("\tAlpha\t")); }))
        << browsers.out.toStdString();

    // The installed desktop entry and bus service name /usr/bin/pathwick, which this machine need
    // not have (GLib ignores an entry whose program is missing): the installed program is started
    // by hand, and the link is sent to it as desktops send links to an activatable entry.
    const std::unique_ptr<QProcess> service = session.start(program, {QStringLiteral("--service")});
    // Waits until the bus name belongs to the very process started above; a call sent earlier
    // could come before the program is ready to take it.
    ASSERT_TRUE(waitUntil([&] { return session.servicePid() == service->processId(); }, 10000)) << session.busLog().toStdString();
    const QString link = QStringLiteral("https://example.com/docs/packaged");
    // Open takes an array of links and a dictionary of platform data, written here as GVariant
    // text: a list of one link and an empty dictionary.
    const DesktopSession::Result opened = session.run(QStringLiteral("gdbus"),
        {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"), QStringLiteral("com.zorvet.Pathwick"),
         QStringLiteral("--object-path"), QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
         QStringLiteral("org.freedesktop.Application.Open"), QStringLiteral("['%1']").arg(link), QStringLiteral("{}")});
    ASSERT_EQ(opened.exitCode, 0) << describe(opened);
    EXPECT_EQ(firstArguments(session.waitForBrowser(alpha, 1)), QStringList{link}) << session.busLog().toStdString();
    // Looked at only after Alpha has its link, when the routing has been decided.
    EXPECT_EQ(session.xdg().received(beta).size(), 0);

    // The packaged sender hands links to it, and what it leaves to the program reaches the
    // packaged program beside it.
    const QString sent = QStringLiteral("https://example.com/docs/sent");
    const DesktopSession::Result bySender = session.run(session.sender(), {sent});
    ASSERT_EQ(bySender.exitCode, 0) << describe(bySender);
    // By now Alpha has been started for both links, so the new one is looked for among them rather
    // than compared with the whole list.
    EXPECT_TRUE(firstArguments(session.waitForBrowser(alpha, 2)).contains(sent)) << session.busLog().toStdString();
    const DesktopSession::Result handedOn = session.run(session.sender(), {QStringLiteral("--version")});
    // The same text as from the program run directly shows that the sender passed the option on
    // and its output back.
    EXPECT_EQ(handedOn.out, version.out) << describe(handedOn);

    // Ends the service while its session still exists, and checks that it obeys a polite request
    // to stop within ten seconds.
    service->terminate();
    EXPECT_TRUE(service->waitForFinished(10000));
}
