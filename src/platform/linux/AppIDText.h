#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// An application id read from another process's records, accepted only when it could name a
// desktop entry: non-empty UTF-8 of reasonable length, without control characters or '/'. Ids
// from those records are whatever the process chose, so anything else is not an id at all.
std::optional<QString> appIDFromBytes(QByteArrayView bytes);
