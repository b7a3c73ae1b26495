/*
 * Runs the pathwick command in a desktop session of its own and checks how rules travel between
 * the settings file, an exported JSON document and a running service. The usual path is to write
 * settings, export them, edit the document's text and hand it back, then compare bytes on disk,
 * printed messages and the browser a link reaches. The first test opens no link, so its commands
 * work without the service; the other two open links, which bring the service up, and import
 * through it. A managed rules file beside the user's settings is covered last.
 */
#include "routing/RulesDocument.h"
#include "support/DesktopSession.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kAlpha = QStringLiteral("org.example.Alpha");
const QString kBeta = QStringLiteral("org.example.Beta");

// A file that cannot be opened reads as empty, so an equality check on the result does not tell a
// missing file from an empty one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from the enclosing function, which must therefore return void, and the
// calling test carries on after the recorded failure. The bytes are flushed when the QFile goes
// out of scope, so a command started after the call sees the complete file.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every "Pathwick.conf.before-import-…" beside the settings file.
QStringList copiesBeforeImport(const QString &settingsFile)
{
    const QFileInfo info(settingsFile);
    QStringList copies;
    // No match gives an empty list, which is how a test shows that a refused import made no copy.
    for (const QFileInfo &copy :
         QDir(info.absolutePath()).entryInfoList({info.fileName() + QStringLiteral(".before-import-*")}, QDir::Files))
        copies << copy.absoluteFilePath();
    return copies;
}

// googletest builds a new fixture for each test, so the session, the settings and the scratch
// files of one test never reach the next.
class RulesFile : public ::testing::Test {
protected:
    RulesFile()
    {
        session.xdg().addBrowser(kAlpha, QStringLiteral("Alpha"));
        session.xdg().addBrowser(kBeta, QStringLiteral("Beta"));
    }
    QString settingsPath() { return session.xdg().configHome() + QStringLiteral("/zorvet/Pathwick.conf"); }
    DesktopSession::Result pathwick(const QStringList &arguments) { return session.run(session.pathwick(), arguments); }
    // The command through sh, to give it standard input.
    DesktopSession::Result piped(const QString &file, const QStringList &arguments)
    {
        // After -c and the script, sh takes the next argument as $0 and the rest as $@. With
        // --validate and - this runs pathwick --validate - with the file as its input. The file
        // name stands in single quotes in the script, so it must not contain one itself.
        return session.run(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" < '%1'").arg(file),
                                                            session.pathwick()} + arguments);
    }
    QString scratchFile(const QString &name) { return scratch.filePath(name); }

    DesktopSession session;
    QTemporaryDir scratch;
};

// The exported document with `replace` applied to its text.
QByteArray edited(QByteArray document, const QByteArray &from, const QByteArray &to)
{
    // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
    // Without this check a change in the export format would leave the document unedited and the
    // test would go on with the wrong input.
    EXPECT_TRUE(document.contains(from)) << from.constData();
    return document.replace(from, to);
}

} // namespace

// The stages build on each other: one export is the source of both the broken and the warned
// document, and the settings bytes read before the refused import are also what the later copy
// must hold.
TEST_F(RulesFile, ExportValidateAndImportWithoutTheServiceChangeOnlyWhatTheyShould)
{
    Rule docs = makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha);
    docs.name = QStringLiteral("Docs");
    session.writeSettings({docs}, kBeta);

    const DesktopSession::Result exported = pathwick({QStringLiteral("--export")});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    const QByteArray document = exported.out.toUtf8();
    // Pins the order of the first keys and the two-space indent, not just the values.
    EXPECT_TRUE(document.startsWith("{\n  \"format\": \"pathwick-rules\",\n  \"version\": 1,\n")) << document.constData();
    EXPECT_TRUE(document.contains("\"fallback\": \"org.example.Beta\""));
    const QString exportedFile = scratchFile(QStringLiteral("rules.json"));
    EXPECT_EQ(pathwick({QStringLiteral("--export"), exportedFile}).exitCode, 0);
    EXPECT_EQ(readBytes(exportedFile), document);

    // A good document passes in silence; a broken one is named line by line and changes nothing.
    const DesktopSession::Result good = pathwick({QStringLiteral("--validate"), exportedFile});
    EXPECT_EQ(good.exitCode, 0);
    EXPECT_EQ(good.out + good.err, QString());
    const QString broken = scratchFile(QStringLiteral("broken.json"));
    // Two mistakes in one document, to show that checking goes on after the first.
    writeBytes(broken, edited(edited(document, "\"Contains\"", "\"Glob\""), "\"version\": 1", "\"version\": 1, \"colour\": 2"));
    // QUuid writes lower-case digits, while the document and the messages carry the id in upper
    // case.
    const QString id = docs.id.toString(QUuid::WithoutBraces).toUpper();
    // Rules are counted from 1, and their problems come before those of the document's own keys,
    // although colour stands ahead of the rules in the text.
    const QStringList brokenLines{broken + QStringLiteral(": rule 1 (id %1): matchType: unknown match type \"Glob\" "
                                                          "(one of Contains, Domain, Starts With, Regex)").arg(id),
                                  broken + QStringLiteral(": colour: unknown key")};
    const DesktopSession::Result refused = pathwick({QStringLiteral("--validate"), broken});
    EXPECT_EQ(refused.exitCode, 1);
    // --validate reports on standard output; the refused import below prints the same lines on
    // standard error.
    EXPECT_EQ(refused.out.split(u'\n', Qt::SkipEmptyParts), brokenLines);
    const QByteArray before = readBytes(settingsPath());
    const DesktopSession::Result notImported = pathwick({QStringLiteral("--import"), broken});
    EXPECT_EQ(notImported.exitCode, 1);
    EXPECT_TRUE(notImported.err.startsWith(brokenLines.join(u'\n'))) << notImported.err.toStdString();
    EXPECT_EQ(readBytes(settingsPath()), before);
    EXPECT_EQ(copiesBeforeImport(settingsPath()), QStringList());

    // An expression that does not compile is a warning: the document still validates and imports.
    const QString warned = scratchFile(QStringLiteral("warned.json"));
    // The unclosed group keeps the pattern from compiling. The edit starts again from the good
    // document, so neither mistake of the broken one is carried along.
    writeBytes(warned, edited(edited(document, "\"Contains\"", "\"Regex\""), "\"/docs/\"", "\"/docs/(\""));
    const DesktopSession::Result warning = piped(warned, {QStringLiteral("--validate"), QStringLiteral("-")});
    EXPECT_EQ(warning.exitCode, 0);
    EXPECT_TRUE(warning.out.startsWith(QStringLiteral("<stdin>: rule 1 (id %1): pattern: warning: ").arg(id)))
        << warning.out.toStdString();

    const DesktopSession::Result imported = piped(warned, {QStringLiteral("--import"), QStringLiteral("-")});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QStringList copies = copiesBeforeImport(settingsPath());
    // Must stop the test here, since first() on an empty list is invalid.
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(copies.first()), before);
    // The rule kept its id while its match type and pattern differ, so it counts as 1 changed and
    // not as 1 added and 1 removed.
    EXPECT_EQ(imported.out, QStringLiteral("Imported: 0 rules added, 0 removed, 1 changed, 0 kept; the settings "
                                           "before it are kept in %1\n").arg(copies.first()));
    // What was imported is exported byte for byte, and nothing started the service.
    EXPECT_EQ(pathwick({QStringLiteral("--export")}).out.toUtf8(), readBytes(warned));
    EXPECT_EQ(session.servicePid(), 0);
}

TEST_F(RulesFile, ImportGoesThroughTheRunningServiceAndRoutesAtOnce)
{
    Rule docs = makeRule(Rule::MatchType::contains, QStringLiteral("/docs/"), kAlpha);
    // Alpha is the fallback as well as the rule's target, so a later link that reaches Beta can
    // only have followed the imported rule.
    session.writeSettings({docs}, kAlpha);
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/docs/1")}).exitCode, 0);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://example.com/docs/1"});
    // Kept to show after the import that the same process is still running, not a restarted one
    // that read the new file.
    const qint64 service = session.servicePid();
    ASSERT_NE(service, 0);

    const QByteArray document = pathwick({QStringLiteral("--export")}).out.toUtf8();
    const QString file = scratchFile(QStringLiteral("rules.json"));
    // The key is part of the searched text because the fallback has the same value and must stay
    // Alpha.
    writeBytes(file, edited(document, "\"browserBundleID\": \"org.example.Alpha\"", "\"browserBundleID\": \"org.example.Beta\""));
    const QByteArray before = readBytes(settingsPath());
    const DesktopSession::Result imported = pathwick({QStringLiteral("--import"), file, QStringLiteral("--merge")});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString() << session.busLog().toStdString();
    EXPECT_TRUE(imported.out.startsWith(QStringLiteral("Imported: 0 rules added, 0 removed, 1 changed, 0 kept")))
        << imported.out.toStdString();

    // The same service, with the new rule at once and on disk.
    EXPECT_EQ(session.servicePid(), service);
    // Opened with no wait after the import, so the new rule has to be in force by the time the
    // command returns.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://example.com/docs/2")}).exitCode, 0);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"https://example.com/docs/2"});
    EXPECT_EQ(pathwick({QStringLiteral("--export")}).out.toUtf8(), readBytes(file));
    const QStringList copies = copiesBeforeImport(settingsPath());
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readBytes(copies.first()), before);

    // The service checks what it is given itself, whoever sends it.
    const DesktopSession::Result forged = session.run(
        QStringLiteral("gdbus"), {QStringLiteral("call"), QStringLiteral("--session"), QStringLiteral("--dest"),
                                  QStringLiteral("com.zorvet.Pathwick"), QStringLiteral("--object-path"),
                                  QStringLiteral("/com/zorvet/Pathwick"), QStringLiteral("--method"),
                                  QStringLiteral("com.zorvet.Pathwick.ImportRules"), QStringLiteral("[byte 0x7b]"),
                                  QStringLiteral("false")});
    // Byte 0x7b is a lone opening brace, an object that never ends. Calling the method directly
    // bypasses the command's own check, so the refusal comes from the service.
    EXPECT_NE(forged.exitCode, 0);
    EXPECT_TRUE(forged.err.contains(QStringLiteral("document: not JSON"))) << forged.err.toStdString();
    EXPECT_EQ(pathwick({QStringLiteral("--export")}).out.toUtf8(), readBytes(file));
}

// The managed rule and the user's rule have the same pattern and differ in target, so the browser
// that gets a link tells which one decided: Beta for the managed rule, Alpha for the user's.
TEST_F(RulesFile, ManagedRulesDecideFirstSurviveAnImportAndStayOutOfTheExport)
{
    Rule admin = makeRule(Rule::MatchType::contains, QStringLiteral("corp"), kBeta);
    admin.name = QStringLiteral("Set centrally");
    const QString managedFile = session.xdg().root() + QStringLiteral("/etc/xdg/zorvet/Pathwick-managed.json");
    RulesDocument managed;
    managed.rules = {admin};
    // Opening a file for writing does not create its directory.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(managedFile).absolutePath()));
    writeBytes(managedFile, *writeRulesDocument(managed));
    Rule mine = makeRule(Rule::MatchType::contains, QStringLiteral("corp"), kAlpha);
    session.writeSettings({mine}, QString());

    const QStringList explained = pathwick({QStringLiteral("--explain"), QStringLiteral("https://corp.example/")}).out.split(u'\n');
    EXPECT_EQ(explained.mid(0, 2), (QStringList{"Matched rule -> org.example.Beta", "Managed rule"}));
    const QByteArray exported = pathwick({QStringLiteral("--export")}).out.toUtf8();
    const QByteArray adminId = admin.id.toString(QUuid::WithoutBraces).toUpper().toLatin1();
    EXPECT_FALSE(exported.contains(adminId));
    EXPECT_TRUE(exported.contains(mine.id.toString(QUuid::WithoutBraces).toUpper().toLatin1()));

    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://corp.example/1")}).exitCode, 0);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 1)), QStringList{"https://corp.example/1"});

    // An import that carries the managed rule's id, sent to the running service, leaves it be.
    Rule forged = admin;
    // Same id as the managed rule but with Alpha as target: had the import replaced it, the next
    // link would go to Alpha.
    forged.browserBundleID = kAlpha;
    RulesDocument attempt;
    attempt.rules = {forged, mine};
    const QString file = scratchFile(QStringLiteral("forged.json"));
    writeBytes(file, *writeRulesDocument(attempt));
    const DesktopSession::Result imported = pathwick({QStringLiteral("--import"), file});
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    EXPECT_TRUE(imported.out.contains(QStringLiteral("1 left out, set by your administrator"))) << imported.out.toStdString();
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://corp.example/2")}).exitCode, 0);
    // Beta's count includes the first corp link, so the wait is for 2 and the last one is
    // compared.
    EXPECT_EQ(firstArguments(session.waitForBrowser(kBeta, 2)).last(), "https://corp.example/2");

    // The file breaks: the running service drops its rules at once and routes by the user's.
    writeBytes(managedFile, QByteArray("{\"format\": \"pathwick-rules\", \"version\": 1, \"rules\": [1]}"));
    // The service notices the changed file in its own time; a link opened before this message
    // could still be routed by the old managed rule.
    ASSERT_TRUE(waitUntil([&] { return session.busLog().contains(QStringLiteral("Managed rules not used")); }))
        << session.busLog().toStdString();
    EXPECT_TRUE(session.busLog().contains(managedFile + QStringLiteral(": rule 1 (no id): not a JSON object")))
        << session.busLog().toStdString();
    // Alpha has received nothing until now, so a count of 1 shows that only this link went by the
    // user's rule.
    ASSERT_EQ(session.run(QStringLiteral("gio"), {QStringLiteral("open"), QStringLiteral("https://corp.example/3")}).exitCode, 0);
    EXPECT_EQ(firstArguments(session.waitForBrowser(kAlpha, 1)), QStringList{"https://corp.example/3"});
}
