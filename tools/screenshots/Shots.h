#pragma once

#include <QList>
#include <QRect>
#include <QString>


struct Fixture;
class QWidget;

// What a set of shots is given: the program's objects with fixture data, and where to save.
struct ShotContext {
    Fixture &fixture;
    QString directory;
    QString scheme; // "light" or "dark", part of every file name

    // Waits until `window` is on the screen and painted, then saves what the X server shows of
    // it as <directory>/<name>-<scheme>.png. Returns false (after a message) on failure.
    bool save(QWidget &window, const QString &name) const;
    // Saves what the X server shows in `area` under the same naming.
    bool saveArea(const QRect &area, const QString &name) const;
    // The same for several areas: their bounding box, clear outside them.
    bool saveAreas(const QList<QRect> &areas, const QString &name) const;
};


// One function per set of shots; main.cpp lists them.
bool chooserShots(const ShotContext &context);
bool panelShots(const ShotContext &context);
bool trayShots(const ShotContext &context);
