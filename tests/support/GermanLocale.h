#pragma once

#include <QLocale>

// German for names and collation from here on: Qt's default locale for QCollator, and the
// language GLib picks localized desktop-entry values by. Call before the code under test runs.
inline void useGermanLocale()
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    qputenv("LANGUAGE", "de");
}
