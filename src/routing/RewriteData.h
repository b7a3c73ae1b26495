#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A redirect service that carries the real link in one of its query parameters, such as a mail
// scanner's click-time check. In hosts and paths, "*" stands for any run of characters.
struct RedirectWrapper {
    QString name;
    QStringList hosts; // lower case, as the host of a parsed link reads
    QStringList paths;
    QStringList parameters; // tried in this order

    friend bool operator==(const RedirectWrapper &, const RedirectWrapper &) = default;
};

// What the link rewriter knows. It is data rather than code so that services can be added
// without a new release: the program carries one list, and the user's file of the same shape
// extends it.
struct RewriteData {
    QList<RedirectWrapper> wrappers;
    // Query parameter names that only serve to track the click; a name that ends in "*" stands
    // for every name that begins with what comes before it.
    QStringList trackingParameters;

    friend bool operator==(const RewriteData &, const RewriteData &) = default;

    // The list compiled into the program.
    static const RewriteData &builtIn();
    // The whole text or nothing: a file with one wrong entry is refused, with a message naming
    // the entry in *error, so that a typo is found rather than silently half applied.
    static std::optional<RewriteData> fromJson(const QByteArray &json, QString *error = nullptr);

    void append(const RewriteData &other);
};
