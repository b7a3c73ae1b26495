/*
 * Drives the file log against real temporary folders and checks what ends up on disk. Sizes and
 * rollover come first, then the default path and time stamp, then paths that hold no regular file.
 * The last case swaps the process's standard error for a temporary file while a log lives, so it
 * must be swapped back before any result is reported.
 */
#include "platform/linux/JournalLog.h"
#include "platform/linux/LogFile.h"
#include "support/HostileFiles.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {

// A missing file reads as "(none)", so a failed comparison tells it from an empty one.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

} // namespace

TEST(LogFile, StartsAFreshFilePastItsLimitAndKeepsOneOlder)
{
    QTemporaryDir dir;
    // Neither folder above the log exists yet, so the first successful write also shows that they
    // get created.
    const QString path = dir.filePath(QStringLiteral("state/pathwick/pathwick.log"));
    LogFile log(path, 40);
    ASSERT_TRUE(log.write("first line, 20 bytes"));
    ASSERT_TRUE(log.write("second"));
    EXPECT_EQ(contents(path), "first line, 20 bytes\nsecond\n");
    // Each line costs its length plus a newline: 21 + 7 = 28 bytes fit in 40, but 22 more would
    // make 50, so the old file moves to ".1" first. The fourth line meets 22 + 22 = 44 and
    // replaces that older copy.
    ASSERT_TRUE(log.write("third, past the limit"));
    EXPECT_EQ(contents(path), "third, past the limit\n");
    EXPECT_EQ(contents(path + ".1"), "first line, 20 bytes\nsecond\n");
    ASSERT_TRUE(log.write("fourth, past it again"));
    EXPECT_EQ(contents(path), "fourth, past it again\n");
    EXPECT_EQ(contents(path + ".1"), "third, past the limit\n");
}

TEST(LogFile, LivesUnderTheStateFolderAndStampsEachLineInIso8601)
{
    const QByteArray home = qgetenv("HOME");
    const QByteArray state = qgetenv("XDG_STATE_HOME");
    qputenv("HOME", "/home/someone");
    // Only an absolute state folder counts; an empty or relative value falls back to the one under
    // HOME.
    for (const auto &[value, expected] : {std::pair{"/var/state", "/var/state/pathwick/pathwick.log"},
                                          std::pair{"", "/home/someone/.local/state/pathwick/pathwick.log"},
                                          std::pair{"relative/state", "/home/someone/.local/state/pathwick/pathwick.log"}}) {
        qputenv("XDG_STATE_HOME", value);
        EXPECT_EQ(LogFile::defaultPath(), QString::fromUtf8(expected)) << value;
    }
    qputenv("HOME", home);
    qputenv("XDG_STATE_HOME", state);

    // The offset is given in seconds, so 3600 prints as +01:00; the hour stays local and the
    // milliseconds are kept.
    const QDateTime time(QDate(2026, 12, 19), QTime(1, 40, 0, 123), QTimeZone(3600));
    EXPECT_EQ(JournalLog::timeStamp(time), "2026-12-19T01:40:00.123+01:00");
}

// A log path that holds no regular file is never written: a FIFO nobody reads would block the
// first line for good (and the program with it), a device would take every line. It is said
// once, on standard error, however many lines follow.
TEST(LogFile, APathThatIsNoRegularFileIsNotWrittenAndSaidOnceOnStandardError)
{
    for (const HostileFiles::Kind kind : {HostileFiles::Kind::fifo, HostileFiles::Kind::linkToFifo,
                                          HostileFiles::Kind::linkToZero, HostileFiles::Kind::folder}) {
        SCOPED_TRACE(HostileFiles::name(kind));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pathwick.log"));
        HostileFiles::place(kind, path, 0);
        QTemporaryFile standardError;
        ASSERT_TRUE(standardError.open());
        // Text already buffered must leave through the real standard error before the descriptor
        // is replaced.
        std::fflush(stderr);
        const int saved = ::dup(STDERR_FILENO);
        ::dup2(standardError.handle(), STDERR_FILENO);
        bool anyWritten = false;
        {
            LogFile log(path, 1 << 20);
            // The write stands left of the "||" so that it runs on all three turns, even after one
            // has succeeded.
            for (int i = 0; i < 3; ++i)
                anyWritten = log.write("a line") || anyWritten;
        }
        // Flushed while the temporary file is still in place, or buffered lines would miss it.
        std::fflush(stderr);
        ::dup2(saved, STDERR_FILENO);
        ::close(saved);
        EXPECT_FALSE(anyWritten);
        QList<QByteArray> said;
        for (const QByteArray &line : contents(standardError.fileName()).split('\n')) {
            // Other libraries may write to standard error too, so only lines naming the log count.
            if (line.contains("pathwick.log"))
                said << line;
        }
        ASSERT_EQ(said.size(), 1) << contents(standardError.fileName()).toStdString();
        EXPECT_TRUE(said.first().contains(QFile::encodeName(path))) << said.first().toStdString();
    }
}
