/*
 * Matches wildcards and cuts paths and query values out of a link's text exactly as written,
 * decoding nothing. The returned views point into the caller's text, which must outlive them.
 */
#include "routing/LinkText.h"

#include <algorithm>

namespace LinkText {

bool globMatches(QStringView pattern, QStringView text)
{
    const qsizetype first = pattern.indexOf(u'*');
    if (first < 0)
        return pattern == text;
    // The text before the first "*" and after the last one must stand at the ends; this alone
    // turns most hosts away, and settles the usual "*.example.com".
    const qsizetype last = pattern.lastIndexOf(u'*');
    const QStringView head = pattern.first(first), tail = pattern.sliced(last + 1);
    // The length test stops head and tail from sharing characters: "a*a" must not match "a".
    if (text.size() < head.size() + tail.size() || !text.startsWith(head) || !text.endsWith(tail))
        return false;
    pattern = pattern.sliced(first, last + 1 - first);
    text = text.sliced(head.size(), text.size() - head.size() - tail.size());

    qsizetype p = 0, t = 0, star = -1, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            star = p++;
            resume = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star >= 0) {
            // On a mismatch the latest "*" swallows one more character and matching resumes after
            // it: "*ab*" on "aab" fails at the second "a", then succeeds from there.
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == u'*')
        ++p;
    return p == pattern.size();
}

QStringView rawPath(const QString &text)
{
    const qsizetype slashes = text.indexOf(QLatin1String("//"));
    if (slashes < 0)
        return {};
    const auto endsAuthority = [](QChar c) { return c == u'/' || c == u'?' || c == u'#'; };
    const auto start = std::find_if(text.begin() + slashes + 2, text.end(), endsAuthority);
    const auto end = std::find_if(start, text.end(), [](QChar c) { return c == u'?' || c == u'#'; });
    return QStringView(start, end);
}

std::optional<QStringView> firstValue(QStringView query, const QString &name)
{
    std::optional<QStringView> value;
    forEachParameter(query, [&](QStringView piece, QStringView pieceName) {
        if (pieceName != name)
            return true;
        // Skips the "=" too; the bound makes a bare "name" yield an empty value.
        value = piece.sliced(std::min(pieceName.size() + 1, piece.size()));
        return false;
    });
    return value;
}

} // namespace LinkText
