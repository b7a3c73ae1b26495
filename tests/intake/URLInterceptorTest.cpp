#include "platform/RunningApplications.h"
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"

#include <QCoreApplication>
#include <QHash>

#include <gtest/gtest.h>

namespace {

const QString kOwn = QStringLiteral("com.zorvet.Pathwick");

class FakeRunning : public RunningApplications {
public:
    QHash<qint64, QString> processes;
    std::optional<QString> frontmost;
    std::optional<QString> bundleIDForProcess(qint64 pid) const override
    {
        return processes.contains(pid) ? std::optional<QString>(processes.value(pid)) : std::nullopt;
    }
    std::optional<QString> frontmostBundleID() const override { return frontmost; }
    void startWatchingActivations() override {}
};

class InterceptorTest : public ::testing::Test {
protected:
    RulesStore store;
    InterceptDebugStore debug;
    NullLauncher launcher;
    RulesEngine engine{store, debug, launcher, kOwn};
    FakeRunning running;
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
    };
    const Case cases[] = {
        {"all the same", "a", "a", "a", {"a"}},
        {"A, B, A", "a", "b", "a", {"a", "b"}},
        {"sender is this program", kOwn, "b", "c", {"b", "c"}},
        {"no sender", std::nullopt, "b", "c", {"b", "c"}},
        {"only this program", kOwn, std::nullopt, kOwn, {}},
        {"nothing known", std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        FakeRunning apps;
        SourceAppTracker appTracker(apps, kOwn);
        URLInterceptor withApps(engine, appTracker, apps, kOwn);
        if (c.sender)
            apps.processes.insert(41, *c.sender);
        apps.frontmost = c.frontmost;
        appTracker.start();
        if (c.lastActive) {
            Q_EMIT apps.applicationActivated(*c.lastActive);
            QCoreApplication::processEvents(); // the tracker stores on a later turn
        }
        EXPECT_EQ(withApps.sourceApplicationIDs(41), c.expected) << c.what;
        EXPECT_EQ(withApps.sourceApplicationIDs(std::nullopt).contains("a"), c.lastActive == "a" || c.frontmost == "a") << c.what;
    }
}

TEST_F(InterceptorTest, RoutesParsedLinksAndIgnoresTheRestWithoutTrace)
{
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    running.processes.insert(7, QStringLiteral("org.example.Mail"));
    interceptor.handleGetURL(QStringLiteral("https://example.com/"), 7);
    ASSERT_TRUE(debug.lastEvent());
    EXPECT_EQ(debug.lastEvent()->sourceAppIDs, QStringList{"org.example.Mail"});
    const InterceptDebugEvent before = *debug.lastEvent();
    for (const char *text : {"", "not a url", "https://exa mple.com/", "relative/path"})
        interceptor.handleGetURL(QString::fromUtf8(text), 7);
    EXPECT_EQ(*debug.lastEvent(), before);
}
