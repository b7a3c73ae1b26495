/*
 * Checks that a user's rewrite file extends the built-in link wrappers and tracking parameters,
 * and that a file which is missing, malformed, too large or no regular file leaves exactly the
 * built-in data. The first test runs links through a LinkRewriter to see the effect of the loaded
 * data; the others compare the data itself and count the warnings, of which a missing file gives
 * none and a bad one gives one that names its path.
 */
#include "routing/LinkRewriter.h"
#include "storage/UserRewriteFile.h"
#include "support/HostileFiles.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Wrapped by a host that the user file in the test does not list, so only the built-in data can
// unwrap it, to the address in its url parameter.
const QString kSafeLink = QStringLiteral(
    "https://eur01.safelinks.protection.outlook.com/?url=https%3A%2F%2Fgithub.com%2F&reserved=0");

class UserRewriteFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("rewrite.json"));
    LogCapture log;

    void write(const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Runs with both options on, so one call can unwrap a link and also strip what it finds
    // inside. The text must parse as a link, since the result is dereferenced at once.
    QString rewritten(const RewriteData &data, const QString &text)
    {
        return LinkRewriter(data).rewrite(*Link::parse(text), {true, true}).link.text;
    }
    QStringList warnings() const { return log.messages(QStringLiteral("com.zorvet.Pathwick.storage")); }
};

} // namespace

TEST_F(UserRewriteFileTest, ExtendsTheBuiltInList)
{
    write(R"({"wrappers": [{"name": "Intranet", "hosts": ["go.example.net"], "paths": ["/r"], "parameters": ["to"]}],
              "trackingParameters": ["campaign_*"]})");
    const RewriteData data = UserRewriteFile::load(path);
    EXPECT_EQ(rewritten(data, QStringLiteral("https://go.example.net/r?to=https%3A%2F%2Fwiki.example.net%2F%3Fcampaign_id%3D4")),
              QStringLiteral("https://wiki.example.net/"));
    EXPECT_EQ(rewritten(data, kSafeLink), QStringLiteral("https://github.com/"));
    // One parameter is removed by the built-in list and one by the user's pattern; a=2 matches
    // neither and stays.
    EXPECT_EQ(rewritten(data, QStringLiteral("https://example.com/?utm_source=x&campaign_x=1&a=2")),
              QStringLiteral("https://example.com/?a=2"));
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(u'\n').toStdString();
}

TEST_F(UserRewriteFileTest, ABadFileWarnsOnceAndTheBuiltInListApplies)
{
    // An incomplete entry, text that is no JSON, and 2 MiB of spaces, twice the size given as the
    // bound to the hostile files below.
    for (const QByteArray &bad : {QByteArray("{\"wrappers\": [{\"name\": \"Half\"}]}"), QByteArray("not json"),
                                  QByteArray(2 << 20, ' ')}) {
        write(bad);
        const QStringList before = warnings();
        const RewriteData data = UserRewriteFile::load(path);
        // Equality with the whole built-in data shows that nothing of a bad file is taken over.
        // The message shows 40 bytes at most, as one case is megabytes long.
        EXPECT_EQ(data, RewriteData::builtIn()) << bad.left(40).toStdString();
        const QStringList added = warnings().mid(before.size());
        ASSERT_EQ(added.size(), 1) << bad.left(40).toStdString();
        EXPECT_TRUE(added.first().contains(path)) << added.first().toStdString();
    }
}

TEST_F(UserRewriteFileTest, EachHostileFileWarnsOnceWithoutBlockingAndTheBuiltInListApplies)
{
    for (const HostileFiles::Kind kind : HostileFiles::kAll) {
        SCOPED_TRACE(HostileFiles::name(kind));
        // Each kind gets a folder of its own, so none has to be cleared away for the next, and the
        // warning can be tied to the right file by its path.
        const QString hostile = dir.filePath(QString::fromUtf8(HostileFiles::name(kind)) + QStringLiteral("/rewrite.json"));
        HostileFiles::place(kind, hostile, 1 << 20);
        const QStringList before = warnings();
        EXPECT_EQ(UserRewriteFile::load(hostile), RewriteData::builtIn());
        const QStringList added = warnings().mid(before.size());
        ASSERT_EQ(added.size(), 1) << added.join(u'\n').toStdString();
        EXPECT_TRUE(added.first().contains(hostile)) << added.first().toStdString();
    }
}

TEST_F(UserRewriteFileTest, NoFileIsNoWarning)
{
    // The fixture's folder is new for each test and nothing has been written to it here.
    EXPECT_EQ(UserRewriteFile::load(path), RewriteData::builtIn());
    EXPECT_TRUE(warnings().isEmpty());
}

TEST_F(UserRewriteFileTest, AnUnreadableFileWarns)
{
    // A folder in its place: no file permission stops root, this does.
    ASSERT_TRUE(QDir().mkpath(path));
    EXPECT_EQ(UserRewriteFile::load(path), RewriteData::builtIn());
    // The whole log can be counted, since this test loads only once.
    EXPECT_EQ(warnings().size(), 1);
}
