/*
 * Serves small generated pages over HTTP and remembers what was asked for. Each connection carries
 * one request: answer() reads it, notes path, language and cookie, writes the reply and closes.
 */
#include "support/PageServer.h"

#include <QTcpSocket>

#include <stdexcept>

PageServer::PageServer()
{
    // Without a port given, the system picks a free one, which url() reads back from the server.
    if (!m_server.listen(QHostAddress::LocalHost))
        throw std::runtime_error("cannot listen on 127.0.0.1: " + m_server.errorString().toStdString());
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
        }
    });
}

QString PageServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

QString PageServer::titleOf(const QString &path)
{
    return QStringLiteral("Page %1").arg(path);
}

void PageServer::answer(QTcpSocket *socket)
{
    // Browsers send the whole request head at once; anything else is not worth waiting for.
    if (!socket->canReadLine())
        return;
    // value() gives an empty text when a part is missing, so a malformed request line ends in the
    // 404 branch.
    const QList<QByteArray> requestLine = socket->readLine().trimmed().split(' ');
    const QString path = QString::fromUtf8(requestLine.value(1));
    QString language, cookie;
    // Splitting at the line feed leaves a carriage return on each line, which trimmed() removes
    // from the header values.
    for (const QByteArray &line : socket->readAll().split('\n')) {
        if (line.toLower().startsWith("accept-language:"))
            language = QString::fromLatin1(line.mid(16).trimmed());
        else if (line.toLower().startsWith("cookie:"))
            cookie = QString::fromLatin1(line.mid(7).trimmed());
    }
    QByteArray status = "200 OK";
    QByteArray body;
    if (requestLine.value(0) != "GET" || path.isEmpty() || path == QLatin1String("/favicon.ico")) {
        status = "404 Not Found";
    } else {
        m_requested << path;
        m_languages.insert(path, language);
        m_cookies.insert(path, cookie);
        body = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + titleOf(path).toHtmlEscaped().toUtf8()
             + "</title></head><body><h1>" + path.toHtmlEscaped().toUtf8() + "</h1></body></html>";
    }
    socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html; charset=utf-8\r\nSet-Cookie: seen=1; Path=/\r\nContent-Length: "
                  + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    // The socket closes only after the pending reply has been written.
    socket->disconnectFromHost();
}
