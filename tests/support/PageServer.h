#pragma once

#include <QHash>
#include <QStringList>
#include <QTcpServer>

// A web server on 127.0.0.1 for browsers under test: every path is a page whose title is the
// path itself, so that each link shows in a window of its own name. It runs on the event loop
// of the thread that made it, and notes the path of every page it served.
class PageServer : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when it cannot listen.
    PageServer();

    // http://127.0.0.1:<port><path>
    QString url(const QString &path) const;
    // The paths asked for so far, in order, favicons left out.
    QStringList requested() const { return m_requested; }
    // The Accept-Language header of the last request for `path`: each browser profile under test
    // asks for a language of its own, so this tells which profile asked.
    QString languageOf(const QString &path) const { return m_languages.value(path); }
    // The Cookie header of the last request for `path`. Every page sets the cookie "seen=1", so
    // a browser sends it from its second page on, unless the window is private.
    QString cookieOf(const QString &path) const { return m_cookies.value(path); }
    // The title of the page at `path`.
    static QString titleOf(const QString &path);

private:
    void answer(class QTcpSocket *socket);

    QTcpServer m_server;
    QStringList m_requested;
    QHash<QString, QString> m_languages;
    QHash<QString, QString> m_cookies;
};
