/*
 * Checks which applications count as the source of a link, and how the links of one call reach the
 * launcher. The engine, the tracker and the interceptor are real, while the running applications
 * are faked and launches are only recorded, so a link's path ends in the launcher's list and the
 * debug store's last event. Source candidates come from the sending process, the application the
 * tracker saw activated last, and the one in front. The tracker stores an activation on a later
 * event loop turn, so a test has to process events before it reads the candidates.
 */
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "support/FakeRunningApplications.h"
#include "support/RecordingLauncher.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

const QString kOwn = QStringLiteral("com.zorvet.Pathwick");

class InterceptorTest : public ::testing::Test {
protected:
    // Declaration order matters here: members are built from top to bottom, and the engine,
    // tracker and interceptor are each handed objects declared above them.
    RulesStore store;
    InterceptDebugStore debug;
    RecordingLauncher launcher;
    RulesEngine engine{store, debug, launcher, kOwn};
    FakeRunningApplications running;
    SourceAppTracker tracker{running, kOwn};
    URLInterceptor interceptor{engine, tracker, running, kOwn};
};

} // namespace

TEST_F(InterceptorTest, CandidatesAreSenderLastActiveFrontmostWithoutRepeatsOrSelf)
{
    struct Case {
        const char *what;
        std::optional<QString> sender, lastActive, frontmost;
        QStringList expected;
        bool senderIsPortal = false;
    };
    const Case cases[] = {
        {"all the same", "a", "a", "a", {"a"}},
        {"A, B, A", "a", "b", "a", {"a", "b"}},
        {"sender is this program", kOwn, "b", "c", {"b", "c"}},
        {"no sender", std::nullopt, "b", "c", {"b", "c"}},
        {"only this program", kOwn, std::nullopt, kOwn, {}},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, {}},
        // The portal carries the request of the application in front, even where its own
        // process looks like an application's.
        {"through the portal", "portal", "b", "c", {"c", "b"}, true},
        {"through the portal, nothing in front", std::nullopt, "b", std::nullopt, {"b"}, true},
    };
    for (const Case &c : cases) {
        FakeRunningApplications apps;
        SourceAppTracker appTracker(apps, kOwn);
        URLInterceptor withApps(engine, appTracker, apps, kOwn);
        // With no sender, process 41 is missing from the table, so its lookup yields no
        // application.
        if (c.sender)
            apps.processes.insert(41, *c.sender);
        if (c.senderIsPortal)
            apps.portals.insert(41);
        apps.frontmost = c.frontmost;
        appTracker.start();
        if (c.lastActive) {
            Q_EMIT apps.applicationActivated(*c.lastActive);
            QCoreApplication::processEvents(); // the tracker stores on a later turn
        }
        // In "A, B, A" the frontmost "a" repeats the sender and is dropped, leaving a, b.
        EXPECT_EQ(withApps.sourceApplicationIDs(withApps.ancestryOf(41)), c.expected) << c.what;
        // An empty ancestry leaves out the sender, so "a" may come only from the other two places.
        EXPECT_EQ(withApps.sourceApplicationIDs({}).contains("a"), c.lastActive == "a" || c.frontmost == "a") << c.what;
    }
}

TEST_F(InterceptorTest, RoutesTheLinksOfACallInOrderAndIgnoresTheRestWithoutTrace)
{
    // The store holds no rules, so both valid links end at this fallback.
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    running.processes.insert(7, QStringLiteral("org.example.Mail"));
    interceptor.handleLinkRequest({QStringLiteral("https://example.com/1"), QStringLiteral("not a url"),
                               QStringLiteral("https://example.com/2")},
                              7);
    ASSERT_EQ(launcher.launches.size(), 2);
    EXPECT_EQ(launcher.launches[0].link, "https://example.com/1");
    EXPECT_EQ(launcher.launches[1].link, "https://example.com/2");
    ASSERT_TRUE(debug.lastEvent());
    EXPECT_EQ(debug.lastEvent()->sourceAppIDs, QStringList{"org.example.Mail"});
    // The sender is looked up once for the whole call.
    EXPECT_EQ(running.processLookups, 1);

    // A copy, so that an event written by the next call would show up as a difference.
    const InterceptDebugEvent before = *debug.lastEvent();
    interceptor.handleLinkRequest({"", "not a url", "https://exa mple.com/", "relative/path"}, 7);
    EXPECT_EQ(*debug.lastEvent(), before);
    EXPECT_EQ(launcher.launches.size(), 2);
    EXPECT_EQ(running.processLookups, 1); // nothing to route, nobody to look up
}
