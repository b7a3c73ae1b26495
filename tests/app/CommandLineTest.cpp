#include "app/CommandLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using Mode = CommandLine::Mode;

TEST(CommandLine, SortsLinksFromFilesAndMakesFilesAbsolute)
{
    QTemporaryDir cwd;
    QFile colon(cwd.filePath(QStringLiteral("notes:1.txt")));
    ASSERT_TRUE(colon.open(QIODevice::WriteOnly));
    const CommandLine line = CommandLine::parse(
        {"pathwick", "https://example.com/a b", "mailto:x@example.com", "page.html", "../up.html",
         "/abs/file.html", "notes:1.txt", "--", "--dash.html"},
        cwd.path());
    ASSERT_TRUE(line.error.isEmpty()) << line.error.toStdString();
    EXPECT_EQ(line.mode, Mode::open);
    EXPECT_EQ(line.urls, (QStringList{"https://example.com/a b", "mailto:x@example.com"}));
    const QDir dir(cwd.path());
    EXPECT_EQ(line.files, (QStringList{dir.filePath("page.html"), QDir::cleanPath(dir.filePath("../up.html")),
                                       "/abs/file.html", dir.filePath("notes:1.txt"), dir.filePath("--dash.html")}));
}

TEST(CommandLine, ReadsModesAndExplainSources)
{
    struct Case {
        QStringList args;
        Mode mode;
    };
    const Case cases[] = {
        {{"pathwick"}, Mode::start},
        {{"pathwick", "--service"}, Mode::service},
        {{"pathwick", "--version"}, Mode::version},
        {{"pathwick", "--list-browsers"}, Mode::listBrowsers},
        {{"pathwick", "--list-apps"}, Mode::listApps},
        {{"pathwick", "--restore-default"}, Mode::restoreDefault},
        {{"pathwick", "-h"}, Mode::help},
    };
    for (const Case &c : cases) {
        const CommandLine line = CommandLine::parse(c.args, QDir::tempPath());
        EXPECT_TRUE(line.error.isEmpty()) << c.args.join(' ').toStdString();
        EXPECT_EQ(line.mode, c.mode) << c.args.join(' ').toStdString();
    }
    const CommandLine explain = CommandLine::parse(
        {"pathwick", "--explain", "https://x.example/", "--source", "a.b.C", "--source", "d"}, QDir::tempPath());
    EXPECT_EQ(explain.mode, Mode::explain);
    EXPECT_EQ(explain.explainURL, "https://x.example/");
    EXPECT_EQ(explain.explainSources, (QStringList{"a.b.C", "d"}));
}

TEST(CommandLine, RefusesWhatItCannotUnderstand)
{
    const QList<QStringList> bad{
        {"pathwick", "--frobnicate"},
        {"pathwick", "--explain"},
        {"pathwick", "--explain", "https://x.example/", "--source"},
        {"pathwick", "--source", "a"},
        {"pathwick", "--service", "https://x.example/"},
        {"pathwick", "https://x.example/", "--list-apps"},
        {"pathwick", "--restore-default", "--service"},
        {"pathwick", "--explain", "https://x.example/", "extra"},
    };
    for (const QStringList &args : bad)
        EXPECT_FALSE(CommandLine::parse(args, QDir::tempPath()).error.isEmpty()) << args.join(' ').toStdString();
}
