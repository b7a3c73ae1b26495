/*
 * Runs a dbus-daemon as a child process, listening on a socket in the given folder. The
 * constructor blocks until the daemon has printed its address, so a constructed object has one to
 * hand out.
 */
#include "support/PrivateBus.h"

#include <QFile>

#include <stdexcept>

PrivateBus::PrivateBus(const QString &folder, const QProcessEnvironment &environment)
    : m_daemon(std::make_unique<QProcess>()), m_logPath(folder + QStringLiteral("/bus.log"))
{
    m_daemon->setProcessEnvironment(environment);
    m_daemon->setStandardErrorFile(m_logPath);
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                     QStringLiteral("--address=unix:path=") + folder + QStringLiteral("/bus")});
    // Standard output carries the address, and the wait also fails when the daemon cannot be
    // started.
    if (!m_daemon->waitForReadyRead(10000))
        throw std::runtime_error("dbus-daemon did not start");
    m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    if (m_address.isEmpty())
        throw std::runtime_error("dbus-daemon printed no address");
}

PrivateBus::~PrivateBus()
{
    stop();
}

void PrivateBus::stop()
{
    // The destructor calls this again after an explicit stop, which then does nothing.
    if (m_daemon->state() == QProcess::NotRunning)
        return;
    m_daemon->terminate();
    m_daemon->waitForFinished(5000);
}

QString PrivateBus::log() const
{
    QFile file(m_logPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
