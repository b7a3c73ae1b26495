#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// A bus client that writes its messages byte by byte, so that it can send what a D-Bus library
// refuses to build, such as strings that are not UTF-8. Little-endian, unix sockets only.
class RawBusClient {
public:
    // Connects to "unix:path=..." and says Hello; `connected()` tells whether that worked.
    explicit RawBusClient(const QString &address);
    ~RawBusClient();

    bool connected() const { return m_fd >= 0; }
    // org.freedesktop.Application.Open(as uris, a{sv} {}) to the service, with the URIs as given.
    bool sendOpen(const QList<QByteArray> &uris);
    // Reads and drops what arrives until the bus closes the connection; false when it stays open.
    bool closedByBus(int timeoutMs);

private:
    bool sendCall(const QByteArray &destination, const QByteArray &path, const QByteArray &interface,
                  const QByteArray &member, const QByteArray &signature, const QByteArray &body);
    bool writeAll(const QByteArray &bytes);
    QByteArray readLine();

    int m_fd = -1;
    quint32 m_serial = 0;
};
