#include "TestEnvironment.h"

#include <QByteArray>
#include <QtGlobal>

extern const char *const pathwickTestEnvironment[];

void applyTestEnvironment()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *const *entry = pathwickTestEnvironment; *entry; ++entry) {
        const QByteArray text(*entry);
        const qsizetype equals = text.indexOf('=');
        if (equals > 0)
            qputenv(text.left(equals).constData(), text.mid(equals + 1));
    }
}
