#include "platform/BoundedFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

enum class Outcome { read, missing, refused };

struct Case {
    const char *name;
    qint64 bound;
    Outcome outcome;
    QByteArray bytes = {};      // for Outcome::read
    const char *why = nullptr; // a word the refusal must hold beside the path
};

} // namespace

// Every kind of file that can stand where one of the program's outside files belongs. None may
// block the reader (a FIFO with or without a writer, a device that never ends), none may make it
// allocate what the file claims (a sparse file of gigabytes), and each refusal names its file.
TEST(BoundedFile, ReadsRegularFilesAndRefusesEverythingElse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };

    writeFile(at("small"), "hello\n");
    writeFile(at("empty"), {});
    writeFile(at("exactly"), QByteArray(64, 'x'));
    writeFile(at("over"), QByteArray(65, 'x'));
    writeFile(at("huge"), {});
    ASSERT_EQ(::truncate(QFile::encodeName(at("huge")).constData(), 3LL << 30), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo-with-writer")).constData(), 0600), 0);
    // A writer that holds its end open and never writes: a reader that waits for the end of
    // the file would wait for ever.
    const int reader = ::open(QFile::encodeName(at("fifo-with-writer")).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const int writer = ::open(QFile::encodeName(at("fifo-with-writer")).constData(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_TRUE(QFile::link(at("fifo"), at("link-to-fifo")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("link-to-zero")));
    ASSERT_TRUE(QFile::link(at("small"), at("link-to-small")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("dangling")));
    ASSERT_TRUE(QFile::link(at("loop-b"), at("loop-a")));
    ASSERT_TRUE(QFile::link(at("loop-a"), at("loop-b")));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder")));
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(at("socket"));
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);

    const Case cases[] = {
        {"small", 64, Outcome::read, "hello\n"},
        {"link-to-small", 64, Outcome::read, "hello\n"},
        {"empty", 64, Outcome::read, ""},
        {"exactly", 64, Outcome::read, QByteArray(64, 'x')},
        {"over", 64, Outcome::refused, {}, "larger than 64 bytes"},
        {"huge", 1 << 20, Outcome::refused, {}, "larger than"},
        {"fifo", 64, Outcome::refused, {}, "FIFO"},
        {"fifo-with-writer", 64, Outcome::refused, {}, "FIFO"},
        {"link-to-fifo", 64, Outcome::refused, {}, "FIFO"},
        {"link-to-zero", 64, Outcome::refused, {}, "character device"},
        {"folder", 64, Outcome::refused, {}, "folder"},
        {"socket", 64, Outcome::refused, {}, ""},
        {"loop-a", 64, Outcome::refused, {}, ""},
        {"missing", 64, Outcome::missing},
        {"dangling", 64, Outcome::missing},
        {"small/below-a-file", 64, Outcome::missing},
    };
    for (const Case &c : cases) {
        const QString path = at(c.name);
        const BoundedFile::Read got = BoundedFile::read(path, c.bound);
        SCOPED_TRACE(c.name);
        switch (c.outcome) {
        case Outcome::read:
            EXPECT_TRUE(got.ok()) << got.refusal.toStdString();
            EXPECT_FALSE(got.missing);
            EXPECT_EQ(got.bytes, c.bytes);
            break;
        case Outcome::missing:
            EXPECT_TRUE(got.ok()) << got.refusal.toStdString();
            EXPECT_TRUE(got.missing);
            EXPECT_TRUE(got.bytes.isEmpty());
            break;
        case Outcome::refused:
            EXPECT_FALSE(got.ok());
            EXPECT_FALSE(got.missing);
            EXPECT_TRUE(got.bytes.isEmpty());
            EXPECT_TRUE(got.refusal.contains(path)) << got.refusal.toStdString();
            EXPECT_TRUE(got.refusal.contains(QString::fromUtf8(c.why))) << got.refusal.toStdString();
            break;
        }
    }
    ::close(listener);
    ::close(writer);
    ::close(reader);
}

// Devices and /proc records named directly: a device is refused whatever it is, and a record
// that reports a size of 0 is still read to its end, under the bound.
TEST(BoundedFile, ReadsProcRecordsUnderTheBoundAndRefusesDevices)
{
    for (const char *device : {"/dev/zero", "/dev/null", "/dev/urandom"}) {
        const BoundedFile::Read got = BoundedFile::read(QString::fromUtf8(device), 1 << 20);
        EXPECT_FALSE(got.ok()) << device;
        EXPECT_TRUE(got.refusal.contains(QString::fromUtf8(device))) << got.refusal.toStdString();
    }

    const BoundedFile::Read status = BoundedFile::read(QStringLiteral("/proc/self/status"), 1 << 16);
    ASSERT_TRUE(status.ok()) << status.refusal.toStdString();
    EXPECT_TRUE(status.bytes.startsWith("Name:")) << status.bytes.left(40).toStdString();
    EXPECT_TRUE(status.bytes.contains("\nPid:"));

    const BoundedFile::Read cut = BoundedFile::read(QStringLiteral("/proc/self/status"), 16);
    EXPECT_FALSE(cut.ok());
    EXPECT_TRUE(cut.bytes.isEmpty()) << "a record over the bound is refused, not cut";
}
