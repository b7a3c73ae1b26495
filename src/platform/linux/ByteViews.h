#pragma once

#include <QByteArrayView>
#include <QList>

// The pieces of `text` between separators, empty ones included, viewing `text` itself.
inline QList<QByteArrayView> splitView(QByteArrayView text, char separator)
{
    QList<QByteArrayView> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            pieces.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    return pieces;
}
