/*
 * Checks that refreshing a detector works on a pool thread and publishes its result through
 * recordsChanged on the thread that runs the test. A fake workspace numbers the calls that begin a
 * detection, so a published id such as call2 tells which detection produced it. Its semaphore can
 * hold a chosen call, which lets a test decide the order in which overlapping detections finish.
 * Publication needs the event loop, so the tests go through waitUntil or processEvents before they
 * judge the outcome.
 */
#include "detectors/BrowserDetector.h"
#include "detectors/InstalledAppDetector.h"
#include "platform/Workspace.h"
#include "support/Wait.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>

namespace {

// Each detection or scan starts by asking for handlers (or folders); the n-th such call is
// answered with an application "call<n>", after waiting for the test where the test says so.
class GatedWorkspace : public Workspace {
public:
    // Counted from 1. A test fills this before refresh(), because pool threads read it without a
    // lock.
    std::set<int> gatedCalls;
    // Starts with no permits, so a gated call sleeps until the test releases one.
    mutable QSemaphore gate;
    mutable std::atomic<int> calls{0};
    mutable std::atomic<QThread *> lastCaller{nullptr};
    QString folder;

    std::optional<QString> applicationLocation(const QString &id) const override
    {
        if (!id.startsWith(QStringLiteral("call")))
            return std::nullopt; // the known browsers are not installed
        return QStringLiteral("/apps/") + id + QStringLiteral(".desktop");
    }
    QStringList applicationsForURLScheme(const QString &) const override
    {
        return {QStringLiteral("call%1").arg(enter())};
    }
    std::optional<BundleInfo> bundleAt(const QString &) const override { return std::nullopt; }
    QStringList applicationFolders() const override
    {
        // Kept for bundleInFolder(), which does not count as a call itself: what the first scan
        // finds gets the id call1.
        m_scanCall = enter();
        return {folder};
    }
    bool isBundleName(const QString &name) const override { return name.endsWith(".desktop"); }
    std::optional<BundleInfo> bundleInFolder(const QString &, const QString &) const override
    {
        BundleInfo bundle;
        bundle.identifier = QStringLiteral("call%1").arg(m_scanCall);
        return bundle;
    }

private:
    int enter() const
    {
        // The increment yields a distinct number even when two detections overlap. It comes before
        // the wait below, so a test that sees calls == 1 knows the first detection has begun,
        // gated or not.
        const int call = ++calls;
        lastCaller = QThread::currentThread();
        if (gatedCalls.count(call))
            gate.acquire();
        return call;
    }
    mutable int m_scanCall = 0;
};

// Joins the ids in list order, so one comparison covers both content and order; no browsers give
// an empty string.
std::string ids(const QList<BrowserInfo> &browsers)
{
    QStringList result;
    for (const BrowserInfo &browser : browsers)
        result << browser.id;
    return result.join(u' ').toStdString();
}

class BrowserRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Overlapping detections need two threads even on a one-processor machine.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        // No receiver object is given, so the lambda runs directly on whichever thread emits the
        // signal. That is what makes changedOn meaningful.
        QObject::connect(detector.get(), &BrowserDetector::recordsChanged, [this] {
            ++changes;
            changedOn = QThread::currentThread();
        });
    }
    void TearDown() override
    {
        // Frees a call that is still held because an assertion ended the test early; otherwise
        // waitForDone() would never return.
        workspace.gate.release(int(workspace.gatedCalls.size()));
        QThreadPool::globalInstance()->waitForDone();
    }

    // Declared before the detector, whose initializer uses it. Members are destroyed in reverse
    // order, so it also outlives the detector.
    GatedWorkspace workspace;
    std::unique_ptr<BrowserDetector> detector = std::make_unique<BrowserDetector>(workspace);
    int changes = 0;
    QThread *changedOn = nullptr;
};

} // namespace

TEST_F(BrowserRefresh, ReturnsAtOnceAndPublishesOnceOnTheMainThread)
{
    workspace.gatedCalls = {1};
    detector->refresh();
    ASSERT_TRUE(waitUntil([&] { return workspace.calls == 1; }));
    EXPECT_NE(workspace.lastCaller.load(), QThread::currentThread());
    // Gives a premature publication the chance to arrive, so that the empty list below proves
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(detector->browsers().isEmpty()); // nothing until the detection has finished
    EXPECT_EQ(changes, 0);

    workspace.gate.release();
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(changedOn, QThread::currentThread());
    EXPECT_EQ(ids(detector->browsers()), "call1");
    // Drains the pool and then the event queue, so that an unwanted second signal would have been
    // counted by now.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
}

TEST_F(BrowserRefresh, OverlappingRefreshesEachPublishAndTheLastToFinishStays)
{
    // The first detection alone is held; the second gets number 2, passes the gate and publishes
    // first.
    workspace.gatedCalls = {1};
    detector->refresh();
    ASSERT_TRUE(waitUntil([&] { return workspace.calls == 1; }));
    detector->refresh(); // not held up by the first, and does not cancel it
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(ids(detector->browsers()), "call2");

    workspace.gate.release();
    ASSERT_TRUE(waitUntil([&] { return changes == 2; }));
    EXPECT_EQ(ids(detector->browsers()), "call1");
}

TEST_F(BrowserRefresh, ADetectorGoneBeforeItsWorkStartsDetectsNothing)
{
    // The limit belongs to the pool shared by the whole process; SetUp() sets it again for the
    // next test of this fixture.
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QSemaphore busy;
    QThreadPool::globalInstance()->start([&busy] { busy.acquire(); });
    detector->refresh(); // queued behind the task that holds the only thread
    detector.reset();
    busy.release();
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(workspace.calls, 0);
}

TEST(AppRefresh, PublishesTheScanOnceOnTheMainThread)
{
    QTemporaryDir folder;
    // The file has to exist on disk, because the workspace names the folder but does not list what
    // is in it.
    QFile entry(folder.path() + QStringLiteral("/x.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.close();
    GatedWorkspace workspace;
    workspace.folder = folder.path();
    InstalledAppDetector detector(workspace);
    int changes = 0;
    QThread *changedOn = nullptr;
    QObject::connect(&detector, &InstalledAppDetector::recordsChanged, [&] {
        ++changes;
        changedOn = QThread::currentThread();
    });

    detector.refresh();
    // Holds even if the scan is already done, since its result is published on this thread, which
    // has not yet processed events.
    EXPECT_TRUE(detector.apps().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    EXPECT_EQ(changedOn, QThread::currentThread());
    ASSERT_EQ(detector.apps().size(), 1);
    EXPECT_EQ(detector.apps()[0].id, "call1");
    EXPECT_EQ(detector.apps()[0].name, "x"); // no names: the file's
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1);
}
