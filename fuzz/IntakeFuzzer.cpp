// Arbitrary texts as the URIs of one Open call, through the same path the bus uses: each is
// ignored or routed, a routed one reaches the launcher as parsing and rewriting made it, and the call's
// focus token goes with the first routed link only.
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "support/FakeRunningApplications.h"
#include "support/RecordingLauncher.h"

#include "FuzzApplication.h"

#include <cstdlib>

namespace {
constexpr qint64 kSenderPid = 1234;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static RulesStore store;
    static InterceptDebugStore debug;
    static RecordingLauncher launcher;
    static RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));
    static FakeRunningApplications apps;
    static SourceAppTracker tracker(apps, QStringLiteral("com.zorvet.Pathwick"));
    static URLInterceptor interceptor(engine, tracker, apps, QStringLiteral("com.zorvet.Pathwick"));
    static bool configured = [] {
        apps.processes.insert(kSenderPid, QStringLiteral("org.example.Sender"));
        store.setRules({Rule{QUuid(), QString(), QStringLiteral("a,(b+)+$,\\d{2,}"), Rule::MatchType::regex,
                             QStringLiteral("org.example.Browser"), true, QStringLiteral("org.example.Sender")}});
        store.setFallbackBrowserID(QStringLiteral("org.example.Fallback"));
        return true;
    }();
    Q_UNUSED(configured);

    // NUL separates the URIs of one call, as the bus keeps them apart.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList texts;
    for (const QByteArray &piece : bytes.split('\0'))
        texts.append(QString::fromUtf8(piece));
    launcher.launches.clear();
    interceptor.handleLinkRequest(texts, kSenderPid, QStringLiteral("token"));
    qsizetype routed = 0;
    for (const QString &text : texts) {
        const std::optional<Link> link = Link::parse(text);
        if (!link)
            continue;
        if (routed >= launcher.launches.size() || launcher.launches[routed].link != engine.rewrite(*link).link.text)
            std::abort();
        if (launcher.launches[routed].activationToken != (routed == 0 ? QStringLiteral("token") : QString()))
            std::abort();
        ++routed;
    }
    if (routed != launcher.launches.size())
        std::abort();
    return 0;
}
