#include "storage/AbandonedLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
const QByteArray filledIn = QByteArrayLiteral("4242\nPathwick\nhost\n");
} // namespace

TEST(AbandonedLock, OnlyEmptyLocksThatNobodyHoldsAreRemoved)
{
    struct LockFile {
        const char *name;
        QByteArray contents;
        bool held;
    };
    struct Case {
        const char *what;
        QList<LockFile> files;
        QStringList left;
    };
    const Case cases[] = {
        {"empty and free", {{"Pathwick.conf.lock", {}, false}}, {}},
        {"empty but held by a live owner", {{"Pathwick.conf.lock", {}, true}}, {"Pathwick.conf.lock"}},
        {"filled in, left to Qt's own check", {{"Pathwick.conf.lock", filledIn, false}},
         {"Pathwick.conf.lock"}},
        {"an empty removal guard beside a stale lock",
         {{"Pathwick.conf.lock", filledIn, false}, {"Pathwick.conf.lock.rmlock", {}, false}},
         {"Pathwick.conf.lock"}},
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
