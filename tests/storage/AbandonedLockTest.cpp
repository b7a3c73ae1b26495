/*
 * Checks that removeAbandonedLocks deletes the lock files beside a settings file when nobody holds
 * them, whatever process they name, and returns how many it removed. The table test writes the
 * files into a fresh directory, takes a flock on those marked as held, runs the removal and
 * compares the returned count and the names that remain. The last test does the same with a real
 * QLockFile.
 */
#include "storage/AbandonedLock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// As Qt fills a lock in, naming a live process of the name it gives: this very one. Qt takes such
// a file for its owner's until it is 30 s old.
QByteArray namingThisProcess()
{
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n'
        + QSysInfo::machineHostName().toUtf8() + '\n';
}

// Used both for held and for free files: the first must stay and the second must go, so the
// contents cannot be what decides.
const QByteArray filledIn = QByteArrayLiteral("4242\nPathwick\nhost\n");
} // namespace

TEST(AbandonedLock, LocksThatNobodyHoldsAreRemovedWhateverTheyName)
{
    const QByteArray live = namingThisProcess();
    struct LockFile {
        const char *name;
        QByteArray contents;
        bool held;
    };
    struct Case {
        const char *what;
        QList<LockFile> files;
        // The names that must remain. The expected return value is derived from it: two files with
        // one left means that one was removed.
        QStringList left;
    };
    const Case cases[] = {
        {"empty and free", {{"Pathwick.conf.lock", {}, false}}, {}},
        {"empty but held by a live owner", {{"Pathwick.conf.lock", {}, true}}, {"Pathwick.conf.lock"}},
        {"filled in, held", {{"Pathwick.conf.lock", filledIn, true}}, {"Pathwick.conf.lock"}},
        {"naming a live process of the same name, free", {{"Pathwick.conf.lock", live, false}}, {}},
        {"an empty removal guard beside a stale lock",
         {{"Pathwick.conf.lock", filledIn, false}, {"Pathwick.conf.lock.rmlock", {}, false}}, {}},
        {"a held removal guard beside a free lock",
         {{"Pathwick.conf.lock", filledIn, false}, {"Pathwick.conf.lock.rmlock", filledIn, true}},
         {"Pathwick.conf.lock.rmlock"}},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.what);
        QTemporaryDir dir;
        QList<int> holders;
        for (const LockFile &lock : each.files) {
            QFile file(dir.filePath(QString::fromUtf8(lock.name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(lock.contents);
            file.close();
            if (lock.held) {
                // A flock belongs to the open file and not to the process, so the removal meets it
                // as a conflict although it runs in this same process. The descriptor has to stay
                // open until the checks are done, because closing it gives up the lock.
                holders << ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY);
                ASSERT_EQ(::flock(holders.last(), LOCK_EX | LOCK_NB), 0);
            }
        }
        EXPECT_EQ(removeAbandonedLocks(dir.filePath(QStringLiteral("Pathwick.conf"))),
                  each.files.size() - each.left.size());
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), each.left);
        for (int fd : holders)
            ::close(fd);
    }
}

TEST(AbandonedLock, QtsOwnLockIsKeptUntilItsOwnerLetsGo)
{
    QTemporaryDir dir;
    const QString settingsPath = dir.filePath(QStringLiteral("Pathwick.conf"));
    QLockFile owner(settingsPath + QStringLiteral(".lock"));
    ASSERT_TRUE(owner.tryLock());
    // The owner is this very process, and its lock must count as held all the same.
    EXPECT_EQ(removeAbandonedLocks(settingsPath), 0);
    EXPECT_TRUE(QFile::exists(settingsPath + QStringLiteral(".lock")));
    owner.unlock();
    // QLockFile deletes its file on unlock, so a proper release leaves nothing to clean up.
    EXPECT_FALSE(QFile::exists(settingsPath + QStringLiteral(".lock")));
}
