/*
 * Inspects and rewrites a desktop entry's command line before GLib expands it: which field codes
 * it holds, extra arguments put ahead of the link, the entry's own location filled in. The
 * functions share one left-to-right scan that takes '%' and the next character as a pair, so they
 * agree on what a field code is. Adding arguments also needs the line's shell words, since text
 * inserted inside a word would break it.
 */
#include "platform/linux/ExecLine.h"

#include <QList>

namespace ExecLine {

namespace {

bool takesALink(QChar code)
{
    return code == u'u' || code == u'U';
}

bool takesAFile(QChar code)
{
    return code == u'f' || code == u'F';
}

// Calls `each(position, code)` for every field code of `exec`, in order; stops when it returns
// false.
template <typename Visit>
void forEachFieldCode(const QString &exec, Visit each)
{
    for (qsizetype i = 0; i + 1 < exec.size(); ++i) {
        if (exec[i] != u'%')
            continue;
        if (!each(i, exec[i + 1]))
            return;
        // Steps over the code character, so that "%%u" is a plain '%' and the letter u, not the
        // code %u.
        ++i;
    }
}

struct Word {
    qsizetype start;
    qsizetype end; // one past the last character
};

// The words of `exec` as a POSIX shell splits them (GLib parses the expanded line with
// g_shell_parse_argv): quotes and backslashes keep white space inside a word.
QList<Word> wordsOf(const QString &exec)
{
    QList<Word> words;
    qsizetype start = -1;
    QChar quote;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quote.isNull() && (c == u' ' || c == u'\t' || c == u'\n')) {
            if (start >= 0)
                words.append({start, i});
            start = -1;
            continue;
        }
        if (start < 0)
            start = i;
        // A backslash shields the next character except inside single quotes. One that ends the
        // line moves i past the size, which only ends the loop; the last word still ends at
        // exec.size().
        if (c == u'\\' && quote != u'\'') {
            ++i;
        } else if (quote.isNull() && (c == u'\'' || c == u'"')) {
            quote = c;
        } else if (c == quote) {
            quote = QChar();
        }
    }
    if (start >= 0)
        words.append({start, exec.size()});
    return words;
}

} // namespace

Takes whatItTakes(const QString &exec)
{
    Takes takes = Takes::nothing;
    forEachFieldCode(exec, [&](qsizetype, QChar code) {
        if (takesALink(code)) {
            takes = Takes::links;
            return false;
        }
        // Not final: the scan goes on, since a later %u or %U wins, as in "%f %u".
        if (takesAFile(code))
            takes = Takes::onlyFiles;
        return true;
    });
    return takes;
}

QString quoted(const QString &text)
{
    QString out = text;
    out.replace(u'\'', QStringLiteral("'\\''"));
    // GLib turns "%%" into "%" before it splits the line into words.
    out.replace(u'%', QStringLiteral("%%"));
    return u'\'' + out + u'\'';
}

QString withArguments(const QString &exec, const QStringList &arguments)
{
    if (arguments.isEmpty())
        return exec;
    QString inserted;
    for (const QString &argument : arguments)
        inserted += quoted(argument) + u' ';

    qsizetype codeAt = -1;
    forEachFieldCode(exec, [&](qsizetype at, QChar code) {
        if (!takesALink(code) && !takesAFile(code))
            return true;
        codeAt = at;
        return false;
    });
    if (codeAt < 0)
        return exec + u' ' + inserted.chopped(1);

    // The first word that ends beyond the code holds it. In "app --url=%u" the code is at 10 and
    // the words span 0 to 3 and 4 to 12, so the arguments go in at 4, ahead of the whole word.
    const QList<Word> words = wordsOf(exec);
    qsizetype index = 0;
    while (index < words.size() && words[index].end <= codeAt)
        ++index;
    if (index == words.size())
        return exec + u' ' + inserted.chopped(1);
    if (index > 0) {
        const Word &before = words[index - 1];
        const QStringView text = QStringView(exec).sliced(before.start, before.end - before.start);
        if (text == u"@@u" || text == u"@@")
            --index;
    }
    QString out = exec;
    out.insert(words[index].start, inserted);
    return out;
}

QString withLocation(const QString &exec, const QString &location)
{
    QString out;
    // What stands before this position in `exec` is already dealt with. For "a %k b" it moves from
    // 0 to 4, past the code; other codes are copied unchanged.
    qsizetype copied = 0;
    forEachFieldCode(exec, [&](qsizetype at, QChar code) {
        if (code == u'k') {
            out += QStringView(exec).sliced(copied, at - copied);
            out += quoted(location);
            copied = at + 2;
        }
        return true;
    });
    return out + QStringView(exec).sliced(copied);
}

} // namespace ExecLine
