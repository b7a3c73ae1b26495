#pragma once

#include <QByteArray>

// A non-blocking AF_UNIX stream socket connected to `path`, or -1. A listener whose queue is
// full refuses at once instead of holding the caller until it accepts.
int connectUnixSocket(const QByteArray &path);
