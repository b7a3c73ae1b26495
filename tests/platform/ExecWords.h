#pragma once

#include <QString>
#include <QStringList>

#include <glib.h>

// The words GLib makes of an Exec value once its field codes are expanded, with %u standing for
// the link "LINK" and %% for '%'.
inline QStringList wordsAfterExpansion(const QString &exec)
{
    QString expanded;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        if (exec[i] == u'%' && i + 1 < exec.size()) {
            const QChar code = exec[++i];
            if (code == u'%')
                expanded += u'%';
            else if (code == u'u' || code == u'U')
                expanded += QStringLiteral("LINK");
            continue;
        }
        expanded += exec[i];
    }
    int argc = 0;
    char **argv = nullptr;
    QStringList words;
    if (g_shell_parse_argv(expanded.toUtf8().constData(), &argc, &argv, nullptr)) {
        for (int i = 0; i < argc; ++i)
            words << QString::fromUtf8(argv[i]);
        g_strfreev(argv);
    }
    return words;
}
