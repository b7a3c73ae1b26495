#include "support/PrivateBus.h"

#include <QFile>

#include <stdexcept>

PrivateBus::PrivateBus(const QString &folder, const QProcessEnvironment &environment)
    : m_daemon(std::make_unique<QProcess>()), m_logPath(folder + QStringLiteral("/bus.log"))
{
    // The session bus's own configuration, and clients of any user: the compositors of the tests
    // run as an unprivileged user of their own and own their names on this bus, as they do on a
    // desktop's. Only who can reach the socket can connect: the folder is the test's.
    const QString config = folder + QStringLiteral("/bus.conf");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the bus configuration");
    file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig>\n"
               "  <include>/usr/share/dbus-1/session.conf</include>\n"
               "  <policy context=\"default\"><allow user=\"*\"/></policy>\n"
               "</busconfig>\n");
    file.close();
    m_daemon->setProcessEnvironment(environment);
    m_daemon->setStandardErrorFile(m_logPath);
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"), QStringLiteral("--print-address=1"),
                     QStringLiteral("--address=unix:path=") + folder + QStringLiteral("/bus")});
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
