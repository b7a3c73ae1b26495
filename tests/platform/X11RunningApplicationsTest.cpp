#include "intake/SourceAppTracker.h"
#include "platform/linux/X11RunningApplications.h"
#include "platform/Workspace.h"
#include "support/QtPrinters.h"
#include "support/Wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const QString kSourceID = QStringLiteral("org.example.Source");

// What a window manager does, from its own connection: keeps the root's _NET_ACTIVE_WINDOW.
class WindowManager {
public:
    WindowManager()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_activeWindow = atom("_NET_ACTIVE_WINDOW");
        m_wmPid = atom("_NET_WM_PID");
        xcb_delete_property(m_connection, m_root, m_activeWindow);
        sync();
    }
    ~WindowManager() { xcb_disconnect(m_connection); }

    void activate(xcb_window_t window)
    {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, m_activeWindow, XCB_ATOM_WINDOW, 32, 1, &window);
        sync();
    }

    // A window of some other client, with the _NET_WM_PID and WM_CLIENT_MACHINE given.
    xcb_window_t window(std::optional<quint32> pid, const QByteArray &machine = {})
    {
        const xcb_window_t id = xcb_generate_id(m_connection);
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, id, m_root, 0, 0, 50, 50, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
        if (pid)
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, m_wmPid, XCB_ATOM_CARDINAL, 32, 1, &*pid);
        if (!machine.isEmpty())
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_CLIENT_MACHINE,
                                XCB_ATOM_STRING, 8, uint32_t(machine.size()), machine.constData());
        sync();
        return id;
    }

private:
    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    }
    // Once this returns the server has carried out every request sent before.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    xcb_atom_t m_activeWindow;
    xcb_atom_t m_wmPid;
};

// An application process launched the way GIO launches desktop entries, so that its real /proc
// entry names it: GIO_LAUNCHED_DESKTOP_FILE with GIO_LAUNCHED_DESKTOP_FILE_PID of its own.
class SourceApplication {
public:
    explicit SourceApplication(int windows)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QString entry = applications() + u'/' + kSourceID + QStringLiteral(".desktop");
        QDir().mkpath(applications());
        QFile(entry).open(QIODevice::WriteOnly);
        env.insert(QStringLiteral("GIO_LAUNCHED_DESKTOP_FILE"), entry);
        m_process.setProcessEnvironment(env);
        m_process.start(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), QStringLiteral("export GIO_LAUNCHED_DESKTOP_FILE_PID=$$; exec \"$0\" \"$@\""),
                         QStringLiteral(PATHWICK_WINDOW_FIXTURE), QString::number(windows)});
        QByteArray out;
        QDeadlineTimer deadline(10000);
        while (out.count('\n') < windows && !deadline.hasExpired() && m_process.waitForReadyRead(int(deadline.remainingTime())))
            out += m_process.readAllStandardOutput();
        for (const QByteArray &line : out.split('\n')) {
            if (!line.isEmpty())
                m_windows.append(line.toUInt());
        }
    }
    ~SourceApplication()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished();
    }

    qint64 pid() const { return m_process.processId(); }
    const QList<xcb_window_t> &windows() const { return m_windows; }
    // Where its desktop entry is installed.
    QString applications() const { return m_dir.path() + QStringLiteral("/share/applications"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QList<xcb_window_t> m_windows;
};

// Lets the PropertyNotify that the last change caused reach the filter and its check run, so
// that a later change cannot be read in the same check.
void settle()
{
    QDeadlineTimer deadline(300);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

QStringList activations(const QSignalSpy &spy)
{
    QStringList ids;
    for (const QList<QVariant> &arguments : spy)
        ids << arguments.at(0).toString();
    return ids;
}

// A window manager, an application with two windows, and the running applications as this
// process sees them on its Qt connection.
class X11RunningApplicationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(source.windows().size(), 2);
        ASSERT_TRUE(running);
    }

    WindowManager wm;
    SourceApplication source{2};
    std::unique_ptr<X11RunningApplications> running = X11RunningApplications::forQtConnection(
        ProcessAppResolver(QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID(), {source.applications()}));
    QSignalSpy spy{running.get(), &RunningApplications::applicationActivated};
};

} // namespace

TEST(X11RunningApplications, MadeOnTheQtConnectionOfAnXServer)
{
    EXPECT_NE(X11RunningApplications::forQtConnection(ProcessAppResolver(
                  QStringLiteral("/proc"), QCoreApplication::applicationPid(), ownBundleID(), {})),
              nullptr);
}

TEST_F(X11RunningApplicationsTest, TheActiveWindowsApplicationIsFrontmostAndEachChangeOfItAnActivation)
{
    SourceAppTracker tracker(*running, ownBundleID());
    EXPECT_EQ(running->frontmostBundleID(), std::nullopt);
    tracker.start();

    wm.activate(source.windows()[0]);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(activations(spy), QStringList{kSourceID});
    EXPECT_EQ(running->frontmostBundleID(), kSourceID);
    ASSERT_TRUE(waitUntil([&] { return tracker.lastActiveBundleID() == kSourceID; }));

    // Another window of the same application is no activation.
    wm.activate(source.windows()[1]);
    settle();
    EXPECT_EQ(running->frontmostBundleID(), kSourceID);

    // This program's own window: an activation, which the tracker passes over.
    wm.activate(wm.window(quint32(QCoreApplication::applicationPid())));
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 2; }));
    EXPECT_EQ(running->frontmostBundleID(), ownBundleID());
    settle();
    EXPECT_EQ(tracker.lastActiveBundleID(), kSourceID);

    wm.activate(source.windows()[1]);
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 3; }));
    settle();
    EXPECT_EQ(activations(spy), (QStringList{kSourceID, ownBundleID(), kSourceID}));
}

TEST_F(X11RunningApplicationsTest, WindowsThatNameNoLocalProcessAreNoApplication)
{
    running->startWatchingActivations();

    const quint32 sourcePid = quint32(source.pid());
    const struct {
        const char *what;
        xcb_window_t window;
    } windows[] = {
        {"no _NET_WM_PID", wm.window(std::nullopt)},
        {"a pid no process has", wm.window(4194305)},
        {"pid 0", wm.window(0)},
        {"a pid of another machine", wm.window(sourcePid, "elsewhere.example.org")},
        {"a window that is gone", 0x7ffffff},
    };
    for (const auto &w : windows) {
        wm.activate(w.window);
        settle();
        EXPECT_EQ(running->frontmostBundleID(), std::nullopt) << w.what;
    }
    EXPECT_EQ(spy.count(), 0);

    // The same process through a window that names this machine, fully qualified.
    wm.activate(wm.window(sourcePid, QSysInfo::machineHostName().toUtf8() + ".example.org"));
    ASSERT_TRUE(waitUntil([&] { return spy.count() == 1; }));
    EXPECT_EQ(activations(spy), QStringList{kSourceID});
}
