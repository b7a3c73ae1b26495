/*
 * Feeds raw argument bytes and a working directory to CommandLine::parse and checks the value it
 * returns: a mode with its operands, or a non-empty error. The first test needs real files,
 * because whether a bare name counts as a file or as missing depends on what exists on disk. The
 * other two go through tables of argument lists, one of accepted forms and one of refused forms.
 * In each list the first entry is the program's own name.
 */
#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

using Mode = CommandLine::Mode;

TEST(CommandLine, SortsLinksFromFilesAndRefusesNamesThatAreNeither)
{
    QTemporaryDir root;
    const QString cwd = root.filePath(QStringLiteral("work"));
    ASSERT_TRUE(QDir().mkpath(cwd));
    const QDir dir(cwd);
    // Each name covers a different trap: a plain relative name, one reached through "..", one
    // whose "notes:" prefix looks like a URL scheme, and one that looks like an option.
    for (const QString &name : {dir.filePath("page.html"), root.filePath("up.html"), dir.filePath("notes:1.txt"),
                                dir.filePath("--dash.html")}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << name.toStdString();
    }
    // A name in Latin-1, as an old archive leaves it: not UTF-8.
    const QByteArray latin1 = QFile::encodeName(cwd) + "/caf\xe9.html";
    // The raw POSIX call is needed because QFile takes its name as a QString, and a lone 0xE9 byte
    // does not survive decoding as UTF-8.
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);

    // "--" ends the options, so "--dash.html" and "-missing" after it are looked up as names
    // instead of being refused as unknown options.
    const CommandLine line = CommandLine::parse(
        {"pathwick", "https://example.com/a b", "mailto:x@example.com", "page.html", "../up.html", "example.com",
         "/no/such/file.html", "notes:1.txt", "caf\xe9.html", "", "--", "--dash.html", "-missing"},
        cwd);
    ASSERT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    EXPECT_EQ(line.mode, Mode::open);
    // The Latin-1 file is expected among the links, not the files: as a percent-encoded URL it
    // keeps its exact byte, 0xE9 becoming %E9.
    EXPECT_EQ(line.urls, (QStringList{"https://example.com/a b", "mailto:x@example.com",
                                      "file://" + QString::fromLatin1(QFile::encodeName(cwd).toPercentEncoding("/")) + "/caf%E9.html"}));
    // Names come back absolute and with ".." resolved: "../up.html" seen from root/work is
    // root/up.html.
    EXPECT_EQ(line.files, (QStringList{dir.filePath("page.html"), root.filePath("up.html"), dir.filePath("notes:1.txt"),
                                       dir.filePath("--dash.html")}));
    // Missing names stay as typed, the empty argument included. "example.com" has no scheme and no
    // file of that name exists, so it is not guessed to be a link.
    EXPECT_EQ(line.missing, (QStringList{"example.com", "/no/such/file.html", "", "-missing"}));
}

TEST(CommandLine, ReadsModesAndExplainSources)
{
    struct Case {
        QList<QByteArray> args;
        Mode mode;
    };
    const Case cases[] = {
        {{"pathwick"}, Mode::start},
        {{"pathwick", "--service"}, Mode::service},
        {{"pathwick", "--version"}, Mode::version},
        {{"pathwick", "--list-browsers"}, Mode::listBrowsers},
        {{"pathwick", "--list-apps"}, Mode::listApps},
        {{"pathwick", "--restore-default"}, Mode::restoreDefault},
        {{"pathwick", "--check"}, Mode::check},
        {{"pathwick", "--ask-next"}, Mode::askNext},
        {{"pathwick", "-h"}, Mode::help},
    };
    for (const Case &c : cases) {
        const CommandLine line = CommandLine::parse(c.args, QDir::tempPath());
        EXPECT_TRUE(line.error.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.mode, c.mode) << c.args.join(' ').toStdString();
    }
    struct RulesCase {
        QList<QByteArray> args;
        Mode mode;
        QString file;
        bool merge;
    };
    // The file is optional for --export alone: leaving it out gives an empty rulesFile, while "-"
    // is passed on as it stands.
    const RulesCase rulesCases[] = {
        {{"pathwick", "--validate", "rules.json"}, Mode::validateRules, "rules.json", false},
        {{"pathwick", "--validate", "-"}, Mode::validateRules, "-", false},
        {{"pathwick", "--export"}, Mode::exportRules, "", false},
        {{"pathwick", "--export", "-"}, Mode::exportRules, "-", false},
        {{"pathwick", "--export", "out.json"}, Mode::exportRules, "out.json", false},
        {{"pathwick", "--import", "-"}, Mode::importRules, "-", false},
        {{"pathwick", "--import", "in.json", "--merge"}, Mode::importRules, "in.json", true},
    };
    for (const RulesCase &c : rulesCases) {
        const CommandLine line = CommandLine::parse(c.args, QDir::tempPath());
        EXPECT_EQ(line.error, QString()) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.mode, c.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.rulesFile, c.file) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.merge, c.merge) << c.args.join(' ').toStdString();
    }
    // --source may be repeated, and the sources keep the order in which they were given.
    const CommandLine explain = CommandLine::parse(
        {"pathwick", "--explain", "https://x.example/", "--source", "a.b.C", "--source", "d"}, QDir::tempPath());
    EXPECT_EQ(explain.mode, Mode::explain);
    EXPECT_EQ(explain.explainURL, "https://x.example/");
    EXPECT_EQ(explain.explainSources, (QStringList{"a.b.C", "d"}));
}

TEST(CommandLine, RefusesWhatItCannotUnderstand)
{
    // The refusals fall into groups: unknown options, options without their value, --source or
    // --merge outside the mode they belong to, two modes at once, and operands a mode does not
    // take, before or after it.
    const QList<QList<QByteArray>> bad{
        {"pathwick", "--frobnicate"},
        {"pathwick", "--explain"},
        {"pathwick", "--explain", "https://x.example/", "--source"},
        {"pathwick", "--source", "a"},
        {"pathwick", "--service", "https://x.example/"},
        {"pathwick", "https://x.example/", "--list-apps"},
        {"pathwick", "--restore-default", "--service"},
        {"pathwick", "--check", "https://x.example/"},
        {"pathwick", "--ask-next", "https://x.example/"},
        {"pathwick", "https://x.example/", "--ask-next"},
        {"pathwick", "--explain", "https://x.example/", "extra"},
        {"pathwick", "--validate"},
        {"pathwick", "--import"},
        {"pathwick", "--merge"},
        {"pathwick", "--export", "--merge"},
        {"pathwick", "--export", "a.json", "b.json"},
        {"pathwick", "--import", "a.json", "--export"},
        {"pathwick", "--validate", "a.json", "--merge"},
    };
    for (const QList<QByteArray> &args : bad)
        EXPECT_FALSE(CommandLine::parse(args, QDir::tempPath()).error.isEmpty()) << args.join(' ').toStdString();
}
