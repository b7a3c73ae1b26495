/*
 * Checks that a user's JSON file adds app links to the built-in list, that a missing file leaves
 * that list in force silently, and that an unusable one does so with a single warning. Each test
 * puts something at the fixture's path, loads it, and looks at both the resulting data and the
 * captured log.
 */
#include "storage/UserAppLinksFile.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

class UserAppLinksFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("app-links.json"));
    LogCapture log;

    // The file is closed, and so flushed, when the helper returns, which a load right after it
    // depends on. A failed ASSERT leaves only this helper, not the test that called it.
    void write(const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QStringList warnings() const { return log.messages(QStringLiteral("com.zorvet.Pathwick.storage")); }
};

} // namespace

TEST_F(UserAppLinksFileTest, ExtendsTheBuiltInListAndIsAbsentWithoutAWord)
{
    EXPECT_EQ(UserAppLinksFile::load(path), AppLinkData::builtIn());
    EXPECT_TRUE(warnings().isEmpty());

    write(R"({"applications": [{"name": "Jitsi", "scheme": "jitsi-meet",
              "links": [{"hosts": ["meet.jit.si"], "paths": ["/{room}"], "form": "jitsi-meet://meet.jit.si/{room}"}]}]})");
    const AppLinks links(UserAppLinksFile::load(path));
    // The user's entries come after the built-in ones.
    EXPECT_EQ(links.schemes().last(), "jitsi-meet");
    // The path pattern takes {room} from the link, here TeamStandup, and the form puts it into the
    // app's own link.
    EXPECT_EQ(links.formFor("https://meet.jit.si/TeamStandup", [] { return QStringList{"jitsi-meet"}; })->link,
              "jitsi-meet://meet.jit.si/TeamStandup");
    EXPECT_EQ(links.formFor("https://zoom.us/j/1", [] { return QStringList{"zoommtg"}; })->link,
              "zoommtg://zoom.us/join?action=join&confno=1")
        << "the built-in forms still apply";
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
}

TEST_F(UserAppLinksFileTest, ABadFileOrOneThatIsNoFileWarnsOnceAndTheBuiltInListApplies)
{
    // The cases share one path and their order matters: write() on the FIFO would block for want
    // of a reader, and on the folder it would fail. So the plain files come first, the large one
    // being 2 MiB of spaces.
    const struct {
        const char *what;
        std::function<void()> make;
    } cases[] = {
        {"a wrong entry", [&] { write(R"({"applications": [{"name": "Half"}]})"); }},
        {"not JSON", [&] { write("not json"); }},
        {"too large", [&] { write(QByteArray(2 << 20, ' ')); }},
        {"a FIFO nobody writes", [&] {
             // mkfifo fails on a name that exists, so the previous case's file has to go first.
             QFile::remove(path);
             ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         }},
        {"a folder", [&] {
             QFile::remove(path);
             ASSERT_TRUE(QDir().mkpath(path));
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        // The log gathers over all cases; only what this load added is judged.
        const qsizetype before = warnings().size();
        EXPECT_EQ(UserAppLinksFile::load(path), AppLinkData::builtIn());
        const QStringList added = warnings().mid(before);
        ASSERT_EQ(added.size(), 1);
        EXPECT_TRUE(added.first().contains(path)) << added.first().toStdString();
    }
}
