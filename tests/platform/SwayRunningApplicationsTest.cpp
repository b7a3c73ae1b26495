/*
 * Tests how the application in front is found under sway, from the bytes of its IPC protocol up to
 * the tracker that remembers the last active application. The SwayIpc tests feed hand-made frames
 * and JSON trees straight to the parsing functions. The fixture tests run a fake compositor on a
 * local socket in a thread of its own. A test gives it a tree for direct questions, or pushes
 * focus events once the client has subscribed, and then looks at what the running applications and
 * the tracker report.
 */
#include "intake/SourceAppTracker.h"
#include "platform/linux/SwayIpc.h"
#include "platform/linux/SwayRunningApplications.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// These two ids are the ones the fixture's callback reports as installed; any other app_id must
// name nothing.
const QString kMail = QStringLiteral("org.example.Mail");
const QString kChat = QStringLiteral("org.example.Chat");

// A window of a process with no records, so that only its app_id can name its application.
QJsonObject window(qint64 id, const QString &appID, bool focused = false, qint64 pid = 4242)
{
    // The empty child lists make this a leaf, which is what tells a window from a split container.
    return QJsonObject{{"id", id}, {"type", "con"}, {"pid", pid}, {"app_id", appID}, {"focused", focused},
                       {"nodes", QJsonArray()}, {"floating_nodes", QJsonArray()}, {"focus", QJsonArray()}};
}

// root > output > workspace > windows; `focusedID` names the window that has the focus.
QJsonObject tree(const QJsonArray &tiled, const QJsonArray &floating, qint64 focusedID)
{
    // Containers take the ids 1 to 3, so the windows in the tests start at 10. Each focus list
    // holds a single id: with focusedID 11 the path is root 1, output 2, workspace 3, window 11.
    const auto container = [](qint64 id, const char *type, const QJsonArray &nodes, const QJsonArray &floatingNodes,
                              qint64 focus) {
        return QJsonObject{{"id", id}, {"type", type}, {"focused", false}, {"nodes", nodes},
                           {"floating_nodes", floatingNodes}, {"focus", QJsonArray{focus}}};
    };
    const QJsonObject workspace = container(3, "workspace", tiled, floating, focusedID);
    const QJsonObject output = container(2, "output", {workspace}, {}, 3);
    return container(1, "root", {output}, {}, 2);
}

TEST(SwayIpc, FramesMessagesAndRefusesWhatIsNotOne)
{
    // Two frames in one buffer, as a single read may deliver them. Each successful take removes
    // its frame, so the third call finds nothing left and reports incomplete.
    QByteArray buffer = SwayIpc::encode(SwayIpc::kGetTree, "{}") + SwayIpc::encode(SwayIpc::kWindowEvent, "[1]");
    SwayIpc::Message message;
    ASSERT_EQ(SwayIpc::takeMessage(buffer, &message), SwayIpc::Take::message);
    EXPECT_EQ(message.type, SwayIpc::kGetTree);
    EXPECT_EQ(message.payload, "{}");
    ASSERT_EQ(SwayIpc::takeMessage(buffer, &message), SwayIpc::Take::message);
    EXPECT_EQ(message.type, SwayIpc::kWindowEvent);
    EXPECT_EQ(message.payload, "[1]");
    EXPECT_EQ(SwayIpc::takeMessage(buffer, &message), SwayIpc::Take::incomplete);

    const QByteArray whole = SwayIpc::encode(SwayIpc::kGetTree, "{\"a\":1}");
    QByteArray tooLong = SwayIpc::encode(SwayIpc::kGetTree, {});
    const quint32 huge = SwayIpc::kMaxPayload + 1;
    // The length follows the six bytes of the magic "i3-ipc". Only the header is present here, so
    // the answer must come from the length itself; a permitted length would merely be incomplete.
    std::memcpy(tooLong.data() + 6, &huge, sizeof huge);
    const struct {
        const char *what;
        QByteArray bytes;
        SwayIpc::Take expected;
    } cases[] = {
        {"a header cut short", whole.first(9), SwayIpc::Take::incomplete},
        {"a payload cut short", whole.first(whole.size() - 1), SwayIpc::Take::incomplete},
        {"the magic's start", "i3-", SwayIpc::Take::incomplete},
        {"another magic", "i4-ipc\0\0\0\0\0\0\0\0", SwayIpc::Take::malformed},
        {"text", "hello", SwayIpc::Take::malformed},
        {"a length beyond any tree", tooLong, SwayIpc::Take::malformed},
    };
    // The header is 14 bytes, so nine of them can still become a message. A wrong magic cannot,
    // and is refused even when, as with "hello", less than a header has arrived.
    for (const auto &c : cases) {
        // takeMessage works on the caller's buffer, and the cases are const, so each gets a copy.
        QByteArray bytes = c.bytes;
        EXPECT_EQ(SwayIpc::takeMessage(bytes, &message), c.expected) << c.what;
    }
}

TEST(SwayIpc, FindsTheFocusedWindowByTheFocusOrder)
{
    const QJsonArray tiled{window(10, kMail), window(11, kChat, true)};
    // The value_or turns a missing window into an empty object, so that a failure shows as a wrong
    // value instead of reading an empty optional.
    EXPECT_EQ(SwayIpc::focusedWindow(tree(tiled, {}, 11)).value_or(QJsonObject()).value("app_id").toString(), kChat);
    const QJsonArray floating{window(12, "org.example.Float", true)};
    // Window 12 is only in floating_nodes, so the search has to look there as well as in nodes.
    EXPECT_EQ(SwayIpc::focusedWindow(tree({window(10, kMail)}, floating, 12)).value_or(QJsonObject()).value("id").toInt(), 12);

    // An empty workspace has the focus; a focus list that names no child; a tree that is no tree.
    QJsonObject emptyWorkspace = tree({}, {}, 0);
    // The workspace's focus list holds the id 0, which belongs to no node.
    EXPECT_FALSE(SwayIpc::focusedWindow(emptyWorkspace));
    EXPECT_FALSE(SwayIpc::focusedWindow(tree({window(10, kMail)}, {}, 99)));
    EXPECT_FALSE(SwayIpc::focusedWindow(QJsonObject{{"focus", "nodes"}, {"nodes", 3}}));
    // A focused container with windows inside is no window; nor is one without a process.
    QJsonObject split = window(20, QString(), true);
    // Replaces the empty list from window(), so that node 20 has the focus and a pid but also a
    // child.
    split.insert("nodes", QJsonArray{window(21, kMail)});
    EXPECT_FALSE(SwayIpc::focusedWindow(tree({split}, {}, 20)));
    EXPECT_FALSE(SwayIpc::focusedWindow(tree({window(22, kMail, true, 0)}, {}, 22)));
}

TEST(SwayIpc, TakesTheWindowOfFocusEventsOnly)
{
    const QJsonObject focus{{"change", "focus"}, {"container", window(10, kMail, true)}};
    EXPECT_EQ(SwayIpc::focusedWindowOfEvent(focus).value_or(QJsonObject()).value("app_id").toString(), kMail);
    for (const char *change : {"new", "title", "close", "move"})
        EXPECT_FALSE(SwayIpc::focusedWindowOfEvent(QJsonObject{{"change", change}, {"container", window(10, kMail)}})) << change;
    EXPECT_FALSE(SwayIpc::focusedWindowOfEvent(QJsonObject{{"change", "focus"}, {"container", "x"}}));
}

// A compositor's IPC socket that answers GET_TREE with `tree` and, once subscribed, sends what
// the test pushes. It answers from a thread of its own, since the tree is asked for with calls
// that block the asking thread.
class FakeCompositor : public QThread {
public:
    explicit FakeCompositor(QString path) : m_path(std::move(path))
    {
        start();
        // Waits until run() is listening, so the socket exists and m_server is set before anyone
        // uses this object.
        m_ready.acquire();
    }
    ~FakeCompositor() override
    {
        // The thread uses the members below, so it has to end before they are destroyed.
        quit();
        wait();
    }
    void setTree(const QJsonObject &tree)
    {
        QMutexLocker locker(&m_lock);
        m_tree = QJsonDocument(tree).toJson();
    }
    void setAnswers(bool answers)
    {
        QMutexLocker locker(&m_lock);
        m_answers = answers;
    }
    bool subscribed() const
    {
        QMutexLocker locker(&m_lock);
        return m_subscribed;
    }
    void push(const QByteArray &bytes)
    {
        // The sockets belong to the server's thread, so the write happens there. The call blocks
        // until it is done, which keeps pushes in order and lets the lambda capture by
        // reference-free copy of bytes. Wait for subscribed() first, as there is no socket to
        // write to before that, and never call this from the server's own thread, where it would
        // deadlock.
        QMetaObject::invokeMethod(m_server, [this, bytes] { m_subscriber->write(bytes); m_subscriber->flush(); },
                                  Qt::BlockingQueuedConnection);
    }
    void focus(const QJsonObject &window)
    {
        push(SwayIpc::encode(SwayIpc::kWindowEvent,
                             QJsonDocument(QJsonObject{{"change", "focus"}, {"container", window}}).toJson()));
    }

protected:
    void run() override
    {
        QLocalServer server;
        server.listen(m_path);
        m_server = &server;
        // One buffer for each client, since a frame may arrive in pieces and the rest must wait
        // for the next read.
        QHash<QLocalSocket *, QByteArray> buffers;
        QObject::connect(&server, &QLocalServer::newConnection, &server, [&] {
            while (QLocalSocket *client = server.nextPendingConnection())
                QObject::connect(client, &QLocalSocket::readyRead, client, [&, client] {
                    QByteArray &buffer = buffers[client];
                    buffer.append(client->readAll());
                    SwayIpc::Message message;
                    // One read may bring several requests, and readyRead need not fire again for
                    // bytes already taken, so all whole messages are answered now.
                    while (SwayIpc::takeMessage(buffer, &message) == SwayIpc::Take::message)
                        answer(client, message.type);
                });
        });
        // Only now may the constructor return: the server is listening and its handler is
        // connected.
        m_ready.release();
        exec();
        m_server = nullptr;
    }

private:
    void answer(QLocalSocket *client, quint32 type)
    {
        QMutexLocker locker(&m_lock);
        // The request is taken but gets no reply and the connection stays open, which is how a
        // hung compositor looks to its client.
        if (!m_answers)
            return;
        if (type == SwayIpc::kGetTree)
            client->write(SwayIpc::encode(SwayIpc::kGetTree, m_tree));
        if (type == SwayIpc::kSubscribe) {
            client->write(SwayIpc::encode(SwayIpc::kSubscribe, R"({"success":true})"));
            // The reply is written before the flag is set, so a test that waits for subscribed()
            // cannot push an event ahead of it. A later subscriber takes the place of an earlier
            // one.
            m_subscriber = client;
            m_subscribed = true;
        }
    }

    QString m_path;
    QSemaphore m_ready;
    // Guards the tree and the flags, which the test's thread and the server's thread both use.
    mutable QMutex m_lock;
    QByteArray m_tree;
    bool m_answers = true;
    bool m_subscribed = false;
    QLocalServer *m_server = nullptr;
    QPointer<QLocalSocket> m_subscriber;
};

class SwayApplications : public ::testing::Test {
protected:
    // The order of these members matters: the paths derive from dir, and the compositor is
    // listening before running is built and outlives it.
    QTemporaryDir dir;
    QString socket = dir.filePath("sway-ipc.sock");
    FakeCompositor compositor{socket};
    // The fixture's own /proc: process 4242 has no records, process 77 was started as the chat.
    QString proc = dir.filePath("proc");
    QString applications = dir.filePath("share/applications");
    // The 1 is the process id that counts as this program's own, chosen apart from 4242 and 77.
    SwayRunningApplications running{socket, ProcessAppResolver(proc, 1, "com.zorvet.Pathwick", {applications}),
                                    [](const QString &id) { return id == kMail || id == kChat; }};

    void SetUp() override
    {
        QDir().mkpath(proc + "/77");
        QDir().mkpath(applications);
        const QString entry = applications + "/org.example.Chat.desktop";
        ASSERT_TRUE(QFile(entry).open(QIODevice::WriteOnly));
        QFile environ(proc + "/77/environ");
        ASSERT_TRUE(environ.open(QIODevice::WriteOnly));
        // The format of /proc environ: each NAME=value ends with a NUL byte. The pid entry equals
        // the directory's 77, which marks the launch record as this process's own and not one
        // inherited from a parent.
        environ.write("GIO_LAUNCHED_DESKTOP_FILE=" + QFile::encodeName(entry) + '\0' + "GIO_LAUNCHED_DESKTOP_FILE_PID=77" + '\0');
    }
};

TEST_F(SwayApplications, FrontmostIsTheFocusedWindowsProcessOrElseItsInstalledAppID)
{
    // The focused window comes second, so taking the first window would give the wrong answer.
    compositor.setTree(tree({window(10, "org.example.Unknown"), window(11, kMail, true)}, {}, 11));
    EXPECT_EQ(running.frontmostBundleID(), kMail);
    // The process's own records win over whatever app_id the window gives itself.
    compositor.setTree(tree({window(11, kMail, true, 77)}, {}, 11));
    EXPECT_EQ(running.frontmostBundleID(), kChat);
    // An app_id that names no installed application, or is no id at all, names nothing.
    for (const QString &appID : {QStringLiteral("org.example.Unknown"), QStringLiteral("../x/y"), QString()}) {
        compositor.setTree(tree({window(11, appID, true)}, {}, 11));
        EXPECT_EQ(running.frontmostBundleID(), std::nullopt) << appID.toStdString();
    }
    compositor.setTree(tree({}, {}, 0));
    EXPECT_EQ(running.frontmostBundleID(), std::nullopt);
}

TEST_F(SwayApplications, ACompositorThatIsGoneOrSilentNamesNoApplicationAndHoldsNothingUp)
{
    compositor.setAnswers(false);
    EXPECT_EQ(running.frontmostBundleID(), std::nullopt);
    // No tree can come from a missing socket, so the empty callback has no app_id to judge.
    SwayRunningApplications nowhere(dir.filePath("missing.sock"), ProcessAppResolver(proc, 1, "com.zorvet.Pathwick", {}), {});
    EXPECT_EQ(nowhere.frontmostBundleID(), std::nullopt);
}

TEST_F(SwayApplications, FocusEventsBecomeActivationsOfOtherApplications)
{
    // Puts the mail application in front before the tracker starts, so the focus event for window
    // 12 below changes nothing.
    compositor.setTree(tree({window(11, kMail, true)}, {}, 11));
    SourceAppTracker tracker(running, QStringLiteral("com.zorvet.Pathwick"));
    QSignalSpy activations(&running, &RunningApplications::applicationActivated);
    tracker.start();
    ASSERT_TRUE(waitUntil([&] { return compositor.subscribed(); }));

    compositor.focus(window(12, kMail, true)); // another window of the application in front
    compositor.focus(window(13, kChat, true));
    compositor.push(SwayIpc::encode(SwayIpc::kWindowEvent, R"({"change":"title","container":{}})"));
    compositor.push(SwayIpc::encode(SwayIpc::kWindowEvent, "not json"));
    ASSERT_TRUE(waitUntil([&] { return tracker.lastActiveBundleID() == kChat; }));
    // Arrives after the title event and the payload that is not JSON, so seeing it proves that
    // neither ended the subscription.
    compositor.focus(window(14, kMail, true));
    ASSERT_TRUE(waitUntil([&] { return tracker.lastActiveBundleID() == kMail; }));
    // Of the focus events for windows 12, 13 and 14, only the last two change the application:
    // mail to chat, then chat to mail.
    EXPECT_EQ(activations.size(), 2);

    // After bytes that are no message, the focus is no longer followed, and nothing breaks.
    compositor.push("garbage that is not a frame");
    compositor.focus(window(15, kChat, true));
    QCoreApplication::processEvents();
    // The condition is never true, so this waits the full time and gives a wrongly followed event
    // the chance to show.
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(tracker.lastActiveBundleID(), kMail);
}

} // namespace
