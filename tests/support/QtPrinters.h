#pragma once

#include <QString>

#include <ostream>

// Lets GoogleTest show Qt texts as text in failure messages (also inside optionals and lists)
// rather than as arrays of QChar bytes.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
