#pragma once

#include "routing/InterceptDebugStore.h"
#include "routing/Launcher.h"
#include "routing/RulesEngine.h"
#include "storage/RulesStore.h"

#include <QCoreApplication>

// The application object the stores and timers need, made once for the whole fuzzing run.
inline void ensureFuzzApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// An engine over a store of its own that opens nothing, made once for the whole run.
struct FuzzEngine {
    RulesStore store;
    InterceptDebugStore debug;
    NullLauncher launcher;
    RulesEngine engine{store, debug, launcher, QStringLiteral("com.zorvet.Pathwick")};
};

inline FuzzEngine &fuzzEngine()
{
    ensureFuzzApplication();
    static FuzzEngine made;
    return made;
}
