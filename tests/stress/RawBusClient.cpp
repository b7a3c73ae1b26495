/*
 * Speaks the D-Bus protocol by hand over a Unix stream socket. The constructor connects,
 * authenticates and sends Hello, after which sendOpen() marshals a list of links as a message body
 * and sendCall() puts the header in front of it. No reply to a call is parsed: a true result means
 * only that the socket took all the bytes. Replies stay unread until closedByBus() drains and
 * discards them while it waits for the stream to end.
 */
#include "RawBusClient.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <cerrno>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The D-Bus wire format: every value aligned to its size from the start of the message.
class Marshaller {
public:
    QByteArray bytes;

    void align(int boundary)
    {
        while (bytes.size() % boundary)
            bytes.append('\0');
    }
    void byte(char value) { bytes.append(value); }
    void uint32(quint32 value)
    {
        align(4);
        const quint32 le = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char *>(&le), 4);
    }
    // Overwrites four bytes already written, without aligning, for lengths known only once the
    // content that follows is in place.
    void patchUint32(qsizetype at, quint32 value)
    {
        const quint32 le = qToLittleEndian(value);
        bytes.replace(at, 4, reinterpret_cast<const char *>(&le), 4);
    }
    void string(const QByteArray &text)
    {
        uint32(quint32(text.size()));
        bytes.append(text);
        bytes.append('\0');
    }
    void signature(const QByteArray &text)
    {
        bytes.append(char(text.size()));
        bytes.append(text);
        bytes.append('\0');
    }
};

} // namespace

RawBusClient::RawBusClient(const QString &address)
{
    const QString prefix = QStringLiteral("unix:path=");
    if (!address.startsWith(prefix))
        return;
    // Drops further address options: "unix:path=/run/bus,guid=ab" gives "/run/bus".
    const QByteArray path = address.mid(prefix.size()).section(u',', 0, 0).toLocal8Bit();
    sockaddr_un socketAddress{};
    socketAddress.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof socketAddress.sun_path))
        return;
    qstrcpy(socketAddress.sun_path, path.constData());
    m_fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return;
    // EXTERNAL takes the decimal digits of the uid, hex-encoded as text: 1000 becomes "31303030".
    const QByteArray uid = QByteArray::number(::getuid()).toHex();
    // The order is the protocol's: a null byte comes before any authentication text, BEGIN ends
    // that phase, and Hello must be the first message on the bus. The chain stops at the first
    // step that fails.
    const bool ready = ::connect(m_fd, reinterpret_cast<sockaddr *>(&socketAddress), sizeof socketAddress) == 0
        && writeAll(QByteArray(1, '\0') + "AUTH EXTERNAL " + uid + "\r\n") && readLine().startsWith("OK ")
        && writeAll("BEGIN\r\n")
        && sendCall("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "Hello", {}, {});
    if (!ready) {
        ::close(m_fd);
        m_fd = -1;
    }
}

RawBusClient::~RawBusClient()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool RawBusClient::sendOpen(const QList<QByteArray> &uris)
{
    Marshaller body;
    body.uint32(0);
    for (const QByteArray &uri : uris)
        body.string(uri);
    // The array length leaves out its own four bytes. One 5-byte link takes 4 + 5 + 1 bytes, so
    // the body is 14 long and 10 is stored.
    body.patchUint32(0, quint32(body.bytes.size() - 4));
    body.uint32(0); // an empty a{sv}: no entries, but the padding to their alignment
    body.align(8);
    return sendCall("com.zorvet.Pathwick", "/com/zorvet/Pathwick", "org.freedesktop.Application", "Open",
                    "asa{sv}", body.bytes);
}

bool RawBusClient::sendCall(const QByteArray &destination, const QByteArray &path, const QByteArray &interface,
                            const QByteArray &member, const QByteArray &signature, const QByteArray &body)
{
    enum Field : char { pathField = 1, interfaceField = 2, memberField = 3, destinationField = 6, signatureField = 8 };
    Marshaller message;
    // Declares little-endian, which has to match the conversion in Marshaller.
    message.byte('l');
    message.byte(1); // method call
    message.byte(0);
    message.byte(1); // protocol version
    message.uint32(quint32(body.size()));
    message.uint32(++m_serial);
    message.uint32(0);
    message.align(8);
    const qsizetype fieldsStart = message.bytes.size();
    const auto field = [&](Field code, char type, const QByteArray &value) {
        // Each header field is a struct, and structs start on a multiple of 8.
        message.align(8);
        message.byte(code);
        message.signature(QByteArray(1, type));
        if (type == 'g')
            message.signature(value);
        else
            message.string(value);
    };
    field(pathField, 'o', path);
    field(interfaceField, 's', interface);
    field(memberField, 's', member);
    field(destinationField, 's', destination);
    if (!signature.isEmpty())
        field(signatureField, 'g', signature);
    // Offset 12 follows four single bytes, the body length and the serial. The padding before the
    // body is not part of this length, so it is added afterwards.
    message.patchUint32(12, quint32(message.bytes.size() - fieldsStart));
    message.align(8);
    return writeAll(message.bytes + body);
}

bool RawBusClient::closedByBus(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    char buffer[4096];
    while (!deadline.hasExpired()) {
        pollfd ready{m_fd, POLLIN, 0};
        // At least 1 ms, since a negative timeout would make poll() block indefinitely.
        if (::poll(&ready, 1, int(std::max<qint64>(1, deadline.remainingTime()))) <= 0)
            continue;
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN))
            return true;
    }
    return false;
}

bool RawBusClient::writeAll(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into a false result instead of a SIGPIPE that would end
        // the process.
        const ssize_t n = ::send(m_fd, bytes.constData() + written, size_t(bytes.size() - written), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

// Reads single bytes so that nothing beyond the line is consumed; at end of stream or on an error
// it returns what came so far.
QByteArray RawBusClient::readLine()
{
    QByteArray line;
    char c;
    while (!line.endsWith("\r\n") && ::read(m_fd, &c, 1) == 1)
        line.append(c);
    return line;
}
