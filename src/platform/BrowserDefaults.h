#pragma once

#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Which applications the desktop opens web links and pages with, by desktop-entry id with its
// suffix ("firefox-esr.desktop"), as xdg-settings and mimeapps.list name them.
struct BrowserDefaults {
    // What `xdg-settings get default-web-browser` says; empty when it says nothing.
    QString webBrowser;
    // The default application of each of `webTypes()` that has one.
    QMap<QString, QString> byType;

    // The types Pathwick takes over as the default browser, those of its desktop entry.
    static QStringList webTypes()
    {
        return {QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https"),
                QStringLiteral("text/html"), QStringLiteral("application/xhtml+xml")};
    }

    // Whether a text from outside (a file, xdg-settings) names a desktop entry, and nothing that a
    // program it is handed to could take for an option or a path.
    static bool isDesktopID(const QString &text)
    {
        static const QRegularExpression id(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.+-]*\\.desktop$"));
        return id.match(text).hasMatch();
    }

    bool isEmpty() const { return webBrowser.isEmpty() && byType.isEmpty(); }
    // Every application named, the web browser first.
    QStringList applications() const
    {
        QStringList ids;
        if (!webBrowser.isEmpty())
            ids << webBrowser;
        for (const QString &id : byType) {
            if (!ids.contains(id))
                ids << id;
        }
        return ids;
    }
    // Without the entries that name `id`.
    BrowserDefaults without(const QString &id) const
    {
        BrowserDefaults kept;
        if (webBrowser != id)
            kept.webBrowser = webBrowser;
        for (auto it = byType.begin(); it != byType.end(); ++it) {
            if (it.value() != id)
                kept.byType.insert(it.key(), it.value());
        }
        return kept;
    }
    friend bool operator==(const BrowserDefaults &, const BrowserDefaults &) = default;
};
