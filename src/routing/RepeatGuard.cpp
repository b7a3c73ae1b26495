/*
 * Decides whether a link may open again in a browser, from a queue of openings in time order and a
 * count for each browser and link pair. An attempt first drops the openings that have left the
 * window, then reads its count, and adds to both records only when it is allowed.
 */
#include "routing/RepeatGuard.h"

#include <QUrl>

RepeatGuard::RepeatGuard(Clock clock) : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return std::chrono::steady_clock::now(); };
}

QString RepeatGuard::normalised(const QString &linkText)
{
    const QUrl url(linkText);
    if (!url.isValid())
        return linkText;
    return url.adjusted(QUrl::NormalizePathSegments).toString(QUrl::FullyEncoded);
}

void RepeatGuard::forgetOld(std::chrono::steady_clock::time_point now)
{
    while (!m_openings.empty()
           && (m_openings.front().at <= now - kWindow || qsizetype(m_openings.size()) > kMostRemembered)) {
        const auto found = m_counts.find(m_openings.front().key);
        if (found != m_counts.end() && --found->openings <= 0)
            m_counts.erase(found);
        m_openings.pop_front();
    }
}

RepeatGuard::Verdict RepeatGuard::consider(const QString &linkText, const QString &bundleID)
{
    const auto now = m_clock();
    // This comes before the lookup because it may erase the very entry that `count` refers to.
    forgetOld(now);
    const QString key = bundleID + u'\n' + normalised(linkText);
    Count &count = m_counts[key];
    if (count.openings >= kMostOpenings) {
        // Refusals are not openings: a loop stops going round once refused, and the same link
        // opens again once its openings have left the window.
        return std::exchange(count.refused, true) ? Verdict::refuseQuietly : Verdict::refuse;
    }
    ++count.openings;
    count.refused = false;
    m_openings.push_back({now, key});
    return Verdict::open;
}
