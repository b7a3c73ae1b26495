#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// How the web links of one service are written in its application's own form. A path is cut at
// "/" and compared piece by piece: a piece is text that must stand there, or text with one
// {name} in it that takes the rest of the piece (not empty); {name:#} takes only digits and
// {name:a|b} only one of the texts listed; a last piece "**" takes whatever follows, also
// nothing. One "/" at the end of the link's path is not counted.
struct AppLinkForm {
    QStringList hosts; // lower case, as the host of a parsed link reads; "*" stands for any run
    QStringList paths;
    // The link in the application's form: {host}, {path}, {query} and {link} as the link has
    // them (its text as it came), {?query} a "?" and the query when it has one, {&name} "&name="
    // and the value of the link's first parameter `name` when it has one, and {name} what the
    // path's piece of that name took.
    QString form;

    friend bool operator==(const AppLinkForm &, const AppLinkForm &) = default;
};

// One application, by the URL scheme its desktop entry declares as a handler.
struct AppLinkTarget {
    QString name;
    QString scheme; // lower case, without ":"
    QList<AppLinkForm> links;

    friend bool operator==(const AppLinkTarget &, const AppLinkTarget &) = default;
};

// What Pathwick knows of applications' own forms of web links. Data rather than code, as the
// redirect wrappers are: the program carries one list, and the user's file of the same shape
// extends it.
struct AppLinkData {
    QList<AppLinkTarget> applications;

    friend bool operator==(const AppLinkData &, const AppLinkData &) = default;

    static const AppLinkData &builtIn();
    // The whole text or nothing: an entry that is wrong in any way refuses the file, with a
    // message in *error naming the entry.
    static std::optional<AppLinkData> fromJson(const QByteArray &json, QString *error = nullptr);
    void append(const AppLinkData &other);
};

// Turns a web link into the form of the application that opens it, where one is known.
class AppLinks {
public:
    explicit AppLinks(AppLinkData data = AppLinkData::builtIn());

    struct Form {
        QString application; // its name in the data
        QString scheme;
        QString link;

        friend bool operator==(const Form &, const Form &) = default;
    };
    // Every known form of `linkText` in the data's order, one per application at most; none for
    // a link that is not a web link with a host.
    QList<Form> formsOf(const QString &linkText) const;
    // The form in which an application that handles the URL schemes `schemes()` takes
    // `linkText`: the first of the link's forms in one of them; none when it takes the link as it
    // is. `schemes` is asked only when the link has a form at all.
    std::optional<Form> formFor(const QString &linkText, const std::function<QStringList()> &schemes) const;
    // Every scheme the data knows forms in.
    QStringList schemes() const;

private:
    AppLinkData m_data;
};
