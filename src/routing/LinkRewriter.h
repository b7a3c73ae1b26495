#pragma once

#include "routing/Link.h"
#include "routing/RewriteData.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

// One change the rewriter made to a link.
struct RewriteStep {
    enum class Kind { unwrapped, trackingRemoved };
    Kind kind = Kind::unwrapped;
    QString from;        // the link text before the step
    QString to;          // and after it
    QString wrapperName; // unwrapped: the service whose redirect it was
    QString host;        // unwrapped: the host of `from`
    QStringList removedParameters; // trackingRemoved: the names, in the link's order

    friend bool operator==(const RewriteStep &, const RewriteStep &) = default;
};

struct RewriteOptions {
    bool unwrapLinks = true;
    bool removeTracking = false;
};

// Turns a link into the one the user meant before it is routed: a redirect wrapper gives way to
// the link it carries, and tracking parameters may be dropped. Works on the text alone: nothing
// is fetched and no short link is resolved. Whatever it does not remove keeps its exact text
// (escapes and letter case as they came), its result is always an absolute link, and rewriting
// its result again changes nothing.
class LinkRewriter {
public:
    // Enough for a wrapper inside a wrapper inside a wrapper; a longer chain is no mail scanner's
    // doing, and is left alone.
    static constexpr int kMaxUnwrapSteps = 5;

    struct Result {
        Link link;
        QList<RewriteStep> steps;
    };

    explicit LinkRewriter(const RewriteData &data = RewriteData::builtIn());

    // `link` as Link::parse or Link::fromLocalFile made it.
    Result rewrite(const Link &link, RewriteOptions options) const;

private:
    struct Unwrapped {
        Link link;
        const RedirectWrapper *wrapper;
    };

    using Wrappers = QVarLengthArray<const RedirectWrapper *, 4>;

    Wrappers wrappersOf(const Link &link) const;
    // `wrappers` are those of `link`.
    std::optional<Unwrapped> unwrap(const Link &link, const Wrappers &wrappers) const;
    std::optional<RewriteStep> removeTracking(Link &link, const Wrappers &wrappers) const;
    bool isTracking(QStringView name) const;

    QList<RedirectWrapper> m_wrappers;
    QHash<QString, QList<qsizetype>> m_wrappersByHost; // hosts without "*"
    struct HostPattern {
        QString text;
        QString tail; // after the last "*": a quick test that turns most hosts away
        qsizetype wrapper;
    };
    QList<HostPattern> m_hostPatterns; // hosts with "*"
    // Standard strings, so that a name in the link's text is looked up without copying it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::u16string_view name) const { return std::hash<std::u16string_view>()(name); }
    };
    std::unordered_set<std::u16string, NameHash, std::equal_to<>> m_trackingNames;
    QStringList m_trackingPrefixes;
};
