#include "platform/linux/BrowserLauncher.h"

#include "platform/Scheduler.h"
#include "platform/Workspace.h"
#include "routing/Logging.h"

#include <QPointer>
#include <QProcess>
#include <QSocketNotifier>
#include <QStringDecoder>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What the opener wrote to standard error before it exited. The opener's own children (the
// browser) inherit the pipe and may write to it for as long as they run, so the read end is
// drained until the last writer is gone: closing it early would hand them SIGPIPE.
class StderrCollector : public QObject {
public:
    explicit StderrCollector(int fd) : m_fd(fd), m_notifier(fd, QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    }
    ~StderrCollector() override { ::close(m_fd); }

    // The bytes written so far; after this, later output is read and thrown away.
    QByteArray take()
    {
        drain();
        m_keeping = false;
        if (m_closed)
            deleteLater();
        return std::exchange(m_bytes, {});
    }

private:
    static constexpr qsizetype kLimit = 1 << 20;

    void drain()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n > 0) {
                if (m_keeping && m_bytes.size() < kLimit)
                    m_bytes.append(buffer, std::min<qsizetype>(n, kLimit - m_bytes.size()));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n == 0) {
                m_closed = true;
                m_notifier.setEnabled(false);
                if (!m_keeping)
                    deleteLater();
            }
            return;
        }
    }

    int m_fd;
    QSocketNotifier m_notifier;
    QByteArray m_bytes;
    bool m_keeping = true;
    bool m_closed = false;
};

QString failureMessage(const QByteArray &stderrBytes, int exitCode)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(stderrBytes);
    if (decoder.hasError())
        return QStringLiteral("exit code %1").arg(exitCode);
    return text.trimmed();
}

} // namespace

BrowserLauncher::BrowserLauncher(const Workspace &workspace, Scheduler &scheduler, int maxRunning,
                                 std::chrono::milliseconds slowOpener)
    : m_workspace(workspace), m_scheduler(scheduler), m_maxRunning(std::max(1, maxRunning)),
      m_slowOpener(slowOpener)
{
}

void BrowserLauncher::open(const QString &linkText, const QString &bundleID)
{
    const std::optional<QString> location = m_workspace.applicationLocation(bundleID);
    if (!location) {
        qCCritical(lcLauncher).noquote()
            << QStringLiteral("No application found for bundle ID: %1").arg(bundleID);
        return;
    }
    m_waiting.push_back({m_workspace.openerCommand(*location, linkText), linkText, bundleID});
    startWaiting();
}

void BrowserLauncher::startWaiting()
{
    // An opener that fails at once frees its place from inside start(); this loop takes it.
    if (m_starting)
        return;
    m_starting = true;
    while (m_running < m_maxRunning && !m_waiting.empty()) {
        const Launch next = std::move(m_waiting.front());
        m_waiting.pop_front();
        ++m_running;
        start(next);
    }
    m_starting = false;
}

void BrowserLauncher::openerDone()
{
    --m_running;
    startWaiting();
}

void BrowserLauncher::start(const Launch &launch)
{
    const OpenerCommand &command = launch.command;
    const QString &linkText = launch.linkText;
    const QString &bundleID = launch.bundleID;

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCCritical(lcLauncher).noquote()
            << QStringLiteral("Failed to launch %1 for %2 in %3: %4")
                   .arg(command.program, linkText, bundleID, QString::fromLocal8Bit(strerror(errno)));
        openerDone();
        return;
    }
    const int readFd = fds[0];
    const int writeFd = fds[1];
    // The child's write end must block like an ordinary standard error.
    ::fcntl(writeFd, F_SETFL, ::fcntl(writeFd, F_GETFL) & ~O_NONBLOCK);

    auto *process = new QProcess;
    auto *collector = new StderrCollector(readFd);
    process->setProgram(command.program);
    process->setArguments(command.arguments);
    if (!command.environment.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString &entry : command.environment)
            environment.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        process->setProcessEnvironment(environment);
    }
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);
    process->setChildProcessModifier([writeFd] { ::dup2(writeFd, STDERR_FILENO); });

    const QString program = command.program;
    QObject::connect(process, &QProcess::errorOccurred, process,
                     [process, collector, program, linkText, bundleID](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         qCCritical(lcLauncher).noquote()
                             << QStringLiteral("Failed to launch %1 for %2 in %3: %4")
                                    .arg(program, linkText, bundleID, process->errorString());
                         collector->take();
                         process->deleteLater();
                     });
    QObject::connect(process, &QProcess::finished, process,
                     [process, collector, linkText, bundleID](int exitCode, QProcess::ExitStatus status) {
                         const QByteArray bytes = collector->take();
                         // A crash has no exit code of its own; report it as a failure too.
                         const int code = status == QProcess::NormalExit ? exitCode : -1;
                         if (code == 0) {
                             qCDebug(lcLauncher).noquote()
                                 << QStringLiteral("Successfully opened %1 in %2").arg(linkText, bundleID);
                         } else {
                             qCCritical(lcLauncher).noquote()
                                 << QStringLiteral("Failed to open %1 in %2: %3")
                                        .arg(linkText, bundleID, failureMessage(bytes, code));
                         }
                         process->deleteLater();
                     });
    // The place is given back once: when the opener fails to start or finishes (never both), or
    // when it is slow, whichever comes first.
    auto *place = new QObject(&m_places);
    const auto giveBack = [this, place] {
        delete place;
        openerDone();
    };
    QObject::connect(process, &QProcess::errorOccurred, place, [giveBack](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            giveBack();
    });
    QObject::connect(process, &QProcess::finished, place, giveBack);
    m_scheduler.after(m_slowOpener, place, giveBack);
    process->start();
    ::close(writeFd);
}
