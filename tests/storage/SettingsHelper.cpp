// A separate process for the persistence tests, using the program's own store:
//   read          prints the loaded settings as JSON
//   write JSON    stores the given settings and saves
//   loop          from the loaded generation on, stores and saves each next one until killed;
//                 says "ready" once loaded and "saved" once the first save is done
#include "StoreState.h"

#include "platform/EventLoopScheduler.h"
#include "storage/UserSettings.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    EventLoopScheduler scheduler;
    RulesStore store(UserSettings::open(), scheduler);
    QTextStream out(stdout);

    if (mode == QLatin1String("read")) {
        out << StoreState::of(store).toJson() << Qt::endl;
        return 0;
    }
    if (mode == QLatin1String("write")) {
        const std::optional<StoreState> state = StoreState::fromJson(args.value(2).toUtf8());
        if (!state)
            return 2;
        state->applyTo(store);
        store.saveNow();
        return 0;
    }
    if (mode == QLatin1String("loop")) {
        std::optional<int> n = StoreState::generationOf(StoreState::of(store));
        if (!n)
            return 3;
        out << "ready" << Qt::endl;
        for (bool first = true;; first = false) {
            StoreState::generation(++*n).applyTo(store);
            store.saveNow();
            if (first)
                out << "saved" << Qt::endl;
        }
    }
    return 2;
}
