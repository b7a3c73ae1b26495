/*
 * Checks how the bundle ID of the application activated last is remembered, with a fake source of
 * activations in place of the desktop. An activation is not stored at once: the value changes when
 * the event loop next runs, so the tests activate, drain the events and then read. Activations
 * made before start leave no value behind.
 */
#include "intake/SourceAppTracker.h"

#include "support/FakeRunningApplications.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

const QString kOwnID = QStringLiteral("com.zorvet.Pathwick");

// Two passes: an event posted while the first one runs may still be queued, and the second
// delivers it.
void drainEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

struct SourceAppTrackerTest : ::testing::Test {
    // Declared before the tracker, which is built from it and destroyed before it.
    FakeRunningApplications running;
    SourceAppTracker tracker{running, kOwnID};
};

} // namespace

TEST_F(SourceAppTrackerTest, StoresTheActivatedApplicationOnALaterTurn)
{
    tracker.start();
    drainEvents();
    EXPECT_EQ(tracker.lastActiveBundleID(), std::nullopt);

    running.activate(QStringLiteral("org.example.A"));
    EXPECT_EQ(tracker.lastActiveBundleID(), std::nullopt);
    drainEvents();
    EXPECT_EQ(tracker.lastActiveBundleID(), "org.example.A");

    // Until the store, readers still see the value from before.
    running.activate(QStringLiteral("org.example.B"));
    EXPECT_EQ(tracker.lastActiveBundleID(), "org.example.A");
    drainEvents();
    EXPECT_EQ(tracker.lastActiveBundleID(), "org.example.B");
}

TEST_F(SourceAppTrackerTest, ThisProgramAndNamelessApplicationsLeaveTheValue)
{
    tracker.start();
    running.activate(QStringLiteral("org.example.A"));
    running.activate(QStringLiteral("org.example.B"));
    // Both of these come after B, so storing either would have replaced B by the time the events
    // are drained.
    running.activate(kOwnID);
    running.activate(QString());
    drainEvents();
    EXPECT_EQ(tracker.lastActiveBundleID(), "org.example.B");

    // Ids compare exactly.
    running.activate(QStringLiteral("com.zorvet.pathwick"));
    drainEvents();
    EXPECT_EQ(tracker.lastActiveBundleID(), "com.zorvet.pathwick");
}

TEST_F(SourceAppTrackerTest, StartRegistersOnceAndOnlyStartLetsActivationsIn)
{
    running.activate(QStringLiteral("org.example.Early"));
    drainEvents();
    EXPECT_EQ(tracker.lastActiveBundleID(), std::nullopt);
    EXPECT_EQ(running.listeners(), 0);

    tracker.start();
    tracker.start();
    EXPECT_EQ(running.listeners(), 1);
    EXPECT_EQ(running.watchCalls, 1);
}
