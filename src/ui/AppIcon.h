#pragma once

#include <QIcon>
#include <QString>

// The icon an application's entry names (an icon-theme name or an absolute file path), else the
// theme's icon `generic`, else an empty square of `size` that keeps names beside it in line with
// those of applications that have an icon.
QIcon appIcon(const QString &named, const QString &generic, int size);
