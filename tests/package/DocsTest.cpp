/*
 * Holds the README and the bash completion script in the source tree to what the built program
 * does. The README test cuts one indented block out of the Markdown and compares it character for
 * character with the output of --help. The completion test sources the script in a real bash, with
 * a few desktop entries written for the purpose, and compares the words it offers with a table.
 */
#include "support/QtPrinters.h"
#include "support/RunProgram.h"
#include "support/XdgFixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

const QString kPathwick = QStringLiteral(PATHWICK_EXE);

// The first indented block under `heading` in the README, without its indentation.
QString readmeBlock(const QString &heading)
{
    QFile readme(QStringLiteral(PATHWICK_SOURCE_DIR "/README.md"));
    if (!readme.open(QIODevice::ReadOnly))
        return QString();
    const QStringList lines = QString::fromUtf8(readme.readAll()).split(u'\n');
    qsizetype at = lines.indexOf(heading);
    if (at < 0)
        return QString();
    // Starts after the heading and stops at the next line beginning with #, so a section without a
    // block does not borrow the one of a later section.
    while (++at < lines.size() && !lines[at].startsWith(QLatin1String("    ")) && !lines[at].startsWith(u'#')) {
    }
    QStringList block;
    // Blank lines inside the block belong to it, and mid(4) leaves them empty; those collected
    // after its end are dropped below.
    for (; at < lines.size() && (lines[at].startsWith(QLatin1String("    ")) || lines[at].isEmpty()); ++at)
        block << lines[at].mid(4);
    while (!block.isEmpty() && block.last().isEmpty())
        block.removeLast();
    return block.join(u'\n') + u'\n';
}

} // namespace

TEST(Docs, ReadmeShowsTheHelpText)
{
    const ProgramResult help = runProgram(kPathwick, {QStringLiteral("--help")});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    EXPECT_EQ(readmeBlock(QStringLiteral("## The command line")), help.out);
}

TEST(Docs, BashCompletionOffersOptionsAndApplicationIds)
{
    XdgFixture xdg;
    const QString apps = xdg.dataHome() + QStringLiteral("/applications");
    for (const char *id : {"org.example.Mail", "org.example.Maps", "com.other.Editor"})
        xdg.writeEntry(apps, QLatin1String(id) + QStringLiteral(".desktop"), XdgFixture::applicationEntry(QLatin1String(id)));

    // Calls the completion function as bash does: the command, the word, the word before it.
    const QString script = QStringLiteral(
        "source '" PATHWICK_SOURCE_DIR "/data/completion/pathwick.bash' || exit 9\n"
        "COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1))\n"
        "_pathwick \"$1\" \"${COMP_WORDS[COMP_CWORD]}\" \"${COMP_WORDS[COMP_CWORD-1]}\"\n"
        "printf '%s\\n' \"${COMPREPLY[@]}\"\n");
    struct Case {
        const char *name;
        QStringList words; // after the command
        QStringList offered;
    };
    const QList<Case> cases = {
        {"options by prefix", {"--list-"}, {"--list-browsers", "--list-apps"}},
        {"every option", {"-"}, {"--explain", "--source", "--check", "--validate", "--export", "--import", "--merge",
                                  "--list-browsers", "--list-apps", "--restore-default", "--ask-next", "--service",
                                  "--help", "--version"}},
        {"application ids after --source", {"--explain", "https://example.com/", "--source", "org.example.Ma"},
         {"org.example.Mail", "org.example.Maps"}},
        {"nothing for the link", {"--explain", ""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // bash -c takes the first argument after the script as $0, so $1 is the program and "$@"
        // the whole command line. For --explain and an empty word that makes three words,
        // COMP_CWORD is 2 and the word before is --explain.
        const ProgramResult completed = runProgram(QStringLiteral("bash"),
            QStringList{QStringLiteral("-c"), script, QStringLiteral("bash"), kPathwick} + c.words, xdg.environment());
        ASSERT_EQ(completed.exitCode, 0) << completed.err.toStdString();
        // With nothing offered, printf still prints one empty line, which must not count as a
        // word.
        QStringList offered = completed.out.split(u'\n', Qt::SkipEmptyParts);
        QStringList expected = c.offered;
        offered.sort();
        expected.sort();
        EXPECT_EQ(offered, expected);
    }
}
