/*
 * Checks, on literal Exec values, how ExecLine classifies what a command accepts, where it puts
 * extra arguments and how it fills in the desktop file's path. Lines that were rewritten are
 * mostly judged by the words wordsAfterExpansion makes of them, not by their text, so any quoting
 * that reads back the same passes.
 */
#include "platform/linux/ExecLine.h"
#include "support/QtPrinters.h"

#include "ExecWords.h"

#include <gtest/gtest.h>

TEST(ExecLine, WhatACommandTakesIsReadAsGLibExpandsIt)
{
    struct Case {
        const char *exec;
        ExecLine::Takes takes;
    };
    // A link code wins over a file code, so "viewer %f %u" takes links. "%%u" is a literal percent
    // sign and a "u", and a percent sign at the very end is no code either.
    const Case cases[] = {
        {"firefox %u", ExecLine::Takes::links},
        {"chromium %U", ExecLine::Takes::links},
        {"flatpak run --file-forwarding org.example.App @@u %u @@", ExecLine::Takes::links},
        {"env A=1 browser \"--url=%u\"", ExecLine::Takes::links},
        {"viewer %f", ExecLine::Takes::onlyFiles},
        {"viewer %F --then %i", ExecLine::Takes::onlyFiles},
        {"viewer %%u", ExecLine::Takes::nothing},
        {"viewer --icon %i %c %k", ExecLine::Takes::nothing},
        {"viewer", ExecLine::Takes::nothing},
        {"viewer %", ExecLine::Takes::nothing},
        {"viewer %f %u", ExecLine::Takes::links},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExecLine::whatItTakes(QString::fromUtf8(c.exec)), c.takes) << c.exec;
}

TEST(ExecLine, ArgumentsGoJustBeforeTheLinkAndReadBackUnchanged)
{
    // The second argument must survive both the shell parsing and the field codes: its "%u" has to
    // come back as text, not as LINK.
    const QStringList arguments{QStringLiteral("--profile"), QStringLiteral("/home/me/it's a %u \"x\" $HOME \\ `id`")};
    struct Case {
        const char *exec;
        QStringList words; // after expansion, ARGS standing for the two arguments
    };
    // The arguments go before the whole word that holds the link, and before "@@u" where there is
    // one; without a field code they go last.
    const QList<Case> cases{
        {"firefox %u", {"firefox", "ARGS", "LINK"}},
        {"firefox --new-window %u --later", {"firefox", "--new-window", "ARGS", "LINK", "--later"}},
        {"flatpak run --command=app org.example.App @@u %u @@", {"flatpak", "run", "--command=app", "org.example.App", "ARGS", "@@u", "LINK", "@@"}},
        {"browser \"--url=%u\"", {"browser", "ARGS", "--url=LINK"}},
        {"browser 'a b' \"c d\" e\\ f %u", {"browser", "a b", "c d", "e f", "ARGS", "LINK"}},
        {"browser %%u %u", {"browser", "%u", "ARGS", "LINK"}},
        {"browser", {"browser", "ARGS"}},
    };
    for (const Case &c : cases) {
        QStringList expected;
        for (const QString &word : c.words)
            expected += word == QLatin1String("ARGS") ? arguments : QStringList{word};
        EXPECT_EQ(wordsAfterExpansion(ExecLine::withArguments(QString::fromUtf8(c.exec), arguments)), expected) << c.exec;
    }
    EXPECT_EQ(ExecLine::withArguments(QStringLiteral("firefox %u"), {}), "firefox %u");
}

TEST(ExecLine, TheLocationFillsInForK)
{
    // The path brings an apostrophe, a space and a percent sign, while "%%k" has to stay a literal
    // "%k".
    const QString exec = ExecLine::withLocation(QStringLiteral("app --desktop-file=%k %%k %u"), QStringLiteral("/apps/it's 100%.desktop"));
    EXPECT_EQ(wordsAfterExpansion(exec), (QStringList{"app", "--desktop-file=/apps/it's 100%.desktop", "%k", "LINK"}));
}
