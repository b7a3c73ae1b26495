#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// A link as it reached the program. Matching and launching use `text`, the link exactly as it
// arrived, because QUrl's own rendering lower-cases hosts and re-encodes escapes.
struct Link {
    QString text;
    QUrl url;

    // Strict parsing, and only absolute links: a text without a scheme is meaningless to a
    // browser, and the opener would read one that starts with "-" as an option. A web link
    // written without its two slashes ("https:example.com/") is read, and passed on, with them,
    // as browsers read it.
    static std::optional<Link> parse(const QString &text);
    static Link fromLocalFile(const QString &absolutePath);
};
