#pragma once

#include "support/Wait.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <algorithm>
#include <functional>

// Runs tests/menubar/StandInWindowManager.cpp (`program`) on the X server of `environment` and
// reads what it reports: the server's time when it started, and a line per activation request.
class StandInWindowManagerProcess {
public:
    StandInWindowManagerProcess(const QString &program, const QProcessEnvironment &environment)
    {
        m_process.setProcessEnvironment(environment);
        m_process.start(program, {});
    }
    ~StandInWindowManagerProcess()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

    // Waits for it to run; false when it does not.
    bool ready()
    {
        if (!waitUntil([&] { read(); return !m_lines.isEmpty(); }, 5000) || !m_lines.first().startsWith("ready "))
            return false;
        m_startTime = m_lines.takeFirst().mid(6).toUInt();
        return true;
    }
    // The X server's time when it started: a time of user input that it grants.
    quint32 startTime() const { return m_startTime; }
    // Waits until one of its request lines satisfies `wanted`.
    bool waitForRequest(const std::function<bool(const QString &)> &wanted, int timeoutMs = 5000)
    {
        return waitUntil([&] { read(); return std::any_of(m_lines.begin(), m_lines.end(), wanted); }, timeoutMs);
    }
    const QStringList &requests() { read(); return m_lines; }

private:
    void read()
    {
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QStringList m_lines;
    quint32 m_startTime = 0;
};
