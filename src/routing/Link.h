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

    // The host as matching sees it: without the one trailing dot that names the same host
    // ("bank.com."), so that a rule made from it matches the link it was made from.
    static QString matchedHost(const QUrl &url);
    // `text` with the "." and ".." segments of its path resolved as a browser resolves them
    // before it loads the page, also when they are percent-encoded ("%2e%2e"); the query and
    // fragment stay as they are. "https://a.example/public/%2e%2e/secret" is
    // "https://a.example/secret", which a prefix rule for /public/ must not match.
    static QString withoutDotSegments(const QString &text);
};
