// Arbitrary pattern text against an arbitrary link, for every kind of match: splitting and
// matching never crash, never hang (expressions are time-limited), and give trimmed pieces.
#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

#include "FuzzApplication.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    static RulesStore store;
    static InterceptDebugStore debug;
    static NullLauncher launcher;
    static RulesEngine engine(store, debug, launcher, QStringLiteral("com.zorvet.Pathwick"));

    // The first byte picks the kind; up to the first NUL is the pattern, the rest the link.
    if (size < 1)
        return 0;
    const QByteArray rest(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    const qsizetype cut = rest.indexOf('\0');
    const QString pattern = QString::fromUtf8(cut < 0 ? rest : rest.left(cut));
    const QString text = cut < 0 ? QStringLiteral("https://example.com/") : QString::fromUtf8(rest.mid(cut + 1));

    for (const QString &piece : splitPatterns(pattern)) {
        if (piece.isEmpty() || piece.trimmed() != piece || piece.contains(u','))
            std::abort();
    }
    const Rule::MatchType kind = Rule::allMatchTypes[data[0] % 4];
    store.setRules({Rule{QUuid(), QString(), pattern, kind, QStringLiteral("hit"), true, std::nullopt}});
    store.setFallbackBrowserID(QStringLiteral("fallback"));
    const Link link = Link::parse(text).value_or(Link{text, QUrl(text)});
    const RouteDecision decision = engine.decide(link, {});
    if (decision.targetBundleID != QLatin1String("hit") && decision.targetBundleID != QLatin1String("fallback"))
        std::abort();
    return 0;
}
