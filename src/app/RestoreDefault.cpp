/*
 * Waits in a local event loop for the callback of the restore, whose text decides the outcome:
 * when empty, the name read beforehand is printed; otherwise the text goes to `err`.
 */
#include "app/RestoreDefault.h"

#include "storage/PreviousDefault.h"

#include <QEventLoop>
#include <QTextStream>

int restorePreviousDefault(PreviousDefault &previous, QTextStream &out, QTextStream &err)
{
    const std::optional<QString> name = previous.recordedName();
    QEventLoop loop;
    QString error;
    previous.restore([&](const QString &why) {
        error = why;
        loop.quit();
    });
    loop.exec();
    if (!error.isEmpty()) {
        err << "pathwick: " << error << '\n';
        return 1;
    }
    out << QStringLiteral("%1 is the default browser again.").arg(name.value_or(QString())) << '\n';
    return 0;
}
