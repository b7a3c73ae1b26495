// Arbitrary texts as the URIs of one Open call, through the same path the bus uses: each is
// ignored or routed, a routed one reaches the launcher exactly as it arrived, and the text that
// carries it to a browser the bus starts reads back as that same link.
#include "intake/SourceAppTracker.h"
#include "intake/URLInterceptor.h"
#include "platform/linux/BusActivation.h"
#include "routing/InterceptDebugStore.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"
#include "support/FakeRunningApplications.h"
#include "support/RecordingLauncher.h"

#include "FuzzApplication.h"

#include <glib.h>

#include <cstdlib>

namespace {
constexpr qint64 kSenderPid = 1234;

// The link as gdbus reads it from the argument that carries it.
bool readsBack(const QString &link)
{
    const QByteArray text = BusActivation::stringArrayText({link}).toUtf8();
    GVariant *value = g_variant_parse(G_VARIANT_TYPE("as"), text.constData(), nullptr, nullptr, nullptr);
    if (!value)
        return false;
    gsize count = 0;
    const gchar **items = g_variant_get_strv(value, &count);
    const bool same = count == 1 && QString::fromUtf8(items[0]) == link;
    g_free(items);
    g_variant_unref(value);
    return same;
}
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
    interceptor.handleGetURLs(texts, kSenderPid);
    qsizetype routed = 0;
    for (const QString &text : texts) {
        if (!Link::parse(text))
            continue;
        if (routed >= launcher.launches.size() || launcher.launches[routed].link != text)
            std::abort();
        if (!readsBack(text))
            std::abort();
        ++routed;
    }
    if (routed != launcher.launches.size())
        std::abort();
    return 0;
}
