#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>

// Stops a link that goes round: the same link (as normalised) opened in the same browser more
// than kMostOpenings times within kWindow. Whoever sends it back (a browser whose command hands
// links to the default browser through a detached helper, after a pause, or over the bus) the
// openings are counted here, where every link is opened. A person clicking one link a few times
// in a row gets each opening; a loop gets a handful and then is refused, said once.
class RepeatGuard {
public:
    static constexpr int kMostOpenings = 4;
    static constexpr std::chrono::seconds kWindow{30};
    // Openings of different links remembered at once: a stream of distinct links must not make
    // this grow without end.
    static constexpr int kMostRemembered = 4096;

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    explicit RepeatGuard(Clock clock = {});

    enum class Verdict {
        open,
        refuse,       // the first refusal of a round: say so
        refuseQuietly // later refusals of the same round
    };
    // Counts an opening of `linkText` in `bundleID` when it is allowed.
    Verdict consider(const QString &linkText, const QString &bundleID);

    // The form links are compared in: dot segments resolved, host in lower case, percent-encoding
    // as QUrl normalises it.
    static QString normalised(const QString &linkText);

private:
    struct Opening {
        std::chrono::steady_clock::time_point at;
        QString key;
    };
    struct Count {
        int openings = 0;
        bool refused = false;
    };
    void forgetOld(std::chrono::steady_clock::time_point now);

    Clock m_clock;
    std::deque<Opening> m_openings; // oldest first
    QHash<QString, Count> m_counts;
};
