#pragma once

#include <QList>
#include <QtGlobal>

// The process that sent a link and the processes it descends from, nearest first, as far up as
// they matter (not past this program or pid 1). Each is named by its pid and the time it
// started, in clock ticks after boot, which tells it apart from a later process that got the
// same pid (0 when unknown). Worked out once per call from the desktop: the source lookup and
// the loop check both read it.
struct ProcessAncestry {
    struct Process {
        qint64 pid = 0;
        quint64 startTime = 0;
        friend bool operator==(const Process &, const Process &) = default;
    };
    QList<Process> processes;

    bool isEmpty() const { return processes.isEmpty(); }
    friend bool operator==(const ProcessAncestry &, const ProcessAncestry &) = default;
};
