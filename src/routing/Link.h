#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A link as it reached the program. Matching and launching use `text`, the link as it arrived
// with only what a browser would mend mended, because QUrl's own rendering lower-cases hosts and
// re-encodes escapes.
struct Link {
    QString text;
    QUrl url;

    // Takes what browsers take: blanks at either end and line breaks are dropped, a space, a
    // quote, `<>^`{|}` and a "%" that starts no escape are percent-encoded, escapes in the host
    // are undone; every escape already in the text stays as it is. Only absolute links: a text
    // without a scheme is meaningless to a browser, and the opener would read one that starts
    // with "-" as an option. A web link written without its two slashes ("https:example.com/")
    // is read, and passed on, with them, as browsers read it.
    static std::optional<Link> parse(const QString &text);
    // A text from outside fit for one log line: controls escaped, at most 2,000 characters.
    static QString printable(const QString &text);
    static Link fromLocalFile(const QString &absolutePath);
};
