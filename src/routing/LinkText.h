#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Pieces of a link's text as it came, for the rewriters: they read the text itself rather than
// QUrl's parts, which would re-encode it.
namespace LinkText {

// The query's place in the link text: from after "?" up to "#" or the end.
struct QueryRange {
    qsizetype begin = -1;
    qsizetype end = -1;

    static QueryRange of(const QString &text)
    {
        const qsizetype hash = text.indexOf(u'#');
        const qsizetype question = text.indexOf(u'?');
        if (question < 0 || (hash >= 0 && question > hash))
            return {};
        return {question + 1, hash < 0 ? text.size() : hash};
    }
    bool exists() const { return begin >= 0; }
};

// "*" matches any run of characters, including none; every other character only itself.
bool globMatches(QStringView pattern, QStringView text);

// The path as the link's text has it, from after "scheme://authority" up to the query or the
// fragment; only asked of web links that have a host.
QStringView rawPath(const QString &text);

// Calls `visit(piece, name)` for each "&"-separated piece of the query, in order, until it
// returns false.
template<typename Visit>
void forEachParameter(QStringView query, Visit visit)
{
    qsizetype start = 0;
    while (start <= query.size()) {
        qsizetype stop = query.indexOf(u'&', start);
        if (stop < 0)
            stop = query.size();
        const QStringView piece = query.sliced(start, stop - start);
        const qsizetype equals = piece.indexOf(u'=');
        if (!visit(piece, equals < 0 ? piece : piece.first(equals)))
            return;
        start = stop + 1;
    }
}

// The value of the first parameter called `name` in `query`, empty when it has no "=".
std::optional<QStringView> firstValue(QStringView query, const QString &name);

} // namespace LinkText
