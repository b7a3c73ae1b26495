#pragma once

#include <QCoreApplication>

// The application object the stores and timers need, made once for the whole fuzzing run.
inline void ensureFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}
