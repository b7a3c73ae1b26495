// Photographs Pathwick's windows with fixture data in a light and a dark palette:
//   pathwick_screenshots <directory> [set...]
// Run it on an X server of its own (scripts/screenshots.sh does).
#include "../common/DarkPalette.h"
#include "Fixture.h"
#include "Shots.h"
#include "support/Wait.h"

#include <QApplication>
#include <QImage>

#include <algorithm>
#include <QCursor>
#include <QDir>
#include <QFont>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTextStream>
#include <QWidget>
#include <QWindow>

namespace {

// The name is what the command line selects a set by. With atEveryFont false, the set is taken at
// the default font alone.
struct ShotSet {
    const char *name;
    bool (*take)(const ShotContext &);
    bool atEveryFont;
};

// Add new sets here.
const ShotSet kSets[] = {
    {"chooser", chooserShots, true},
    {"panel", panelShots, true},
    {"tray", trayShots, false},
};


} // namespace


bool ShotContext::save(QWidget &window, const QString &name) const
{
    // windowHandle() is null until the native window exists, so it is checked before isExposed().
    waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }, 5000);
    return saveArea(window.frameGeometry(), name);
}

bool ShotContext::saveArea(const QRect &area, const QString &name) const
{
    return saveAreas({area}, name);
}

bool ShotContext::saveAreas(const QList<QRect> &areas, const QString &name) const
{
    // Uniting with a null rectangle gives the other one, so the empty start adds nothing to the
    // box.
    QRect area;
    for (const QRect &each : areas)
        area = area.united(each);
    // Exposed is not yet painted: give the server a moment to show the frame.
    waitUntil([] { return false; }, 300);
    QScreen *screen = QGuiApplication::primaryScreen();
    // Parts beyond the screen's edge are cut off. Window 0 stands for the whole screen, so
    // anything lying over the area is in the picture too. The format needs an alpha channel for
    // the clearing below.
    const QRect shown = area.intersected(screen->geometry());
    QImage shot = screen->grabWindow(0, shown.x(), shown.y(), shown.width(), shown.height())
                      .toImage()
                      .convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // Turns a picture position into a screen position: with the box starting at (1180, 2),
            // pixel (5, 3) is (1185, 5) on screen. With a single area there is nothing to clear.
            const QPoint at = shown.topLeft() + QPoint(x, y);
            if (std::none_of(areas.begin(), areas.end(), [&](const QRect &each) { return each.contains(at); }))
                shot.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    }
    const QString path = QDir(directory).filePath(name + QLatin1Char('-') + scheme + QStringLiteral(".png"));
    if (shot.isNull() || !shot.save(path)) {
        QTextStream(stderr) << "could not save " << path << '\n';
        return false;
    }
    QTextStream(stdout) << path << " (" << shot.width() << "x" << shot.height() << ")\n";
    return true;
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pathwick"));
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: pathwick_screenshots <directory> [set...]\n";
        return 2;
    }
    const QString directory = args.first();
    const QStringList wanted = args.mid(1);
    if (!QDir().mkpath(directory)) {
        QTextStream(stderr) << "cannot create " << directory << '\n';
        return 1;
    }
    // Set before the loop, which asks the current style for its standard palette.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // Needs the QApplication above. The sets share this one fixture through all fonts and
    // palettes, so a set has to put back what it changes.
    Fixture fixture;
    fixture.manager.setup();
    // Where a tray at the top right of the screen would be clicked.
    QCursor::setPos(1200, 12);
    bool ok = true;
    // At the default font, then the chooser and the panel again at 13 and at 20 points
    // ("chooser-light-13pt.png").
    const QFont defaultFont = QApplication::font();
    // 0 stands for the default font and gives no suffix.
    for (const int points : {0, 13, 20}) {
        QFont font = defaultFont;
        if (points > 0)
            font.setPointSize(points);
        QApplication::setFont(font);
        const QString suffix = points > 0 ? QStringLiteral("-%1pt").arg(points) : QString();
        for (const auto &[scheme, palette] : {std::pair{QStringLiteral("light"), QApplication::style()->standardPalette()},
                                              std::pair{QStringLiteral("dark"), darkPalette()}}) {
            QApplication::setPalette(palette);
            // The font suffix becomes part of the scheme, as in "dark-13pt". trayShots() compares
            // the scheme with plain "light", which holds because it runs only at the default font.
            const ShotContext context{fixture, directory, scheme + suffix};
            for (const ShotSet &set : kSets) {
                if (points > 0 && !set.atEveryFont)
                    continue;
                // The set is called before ok is looked at, so one failure does not keep the later
                // sets from being taken.
                if (wanted.isEmpty() || wanted.contains(QLatin1String(set.name)))
                    ok = set.take(context) && ok;
            }
        }
    }
    QApplication::setFont(defaultFont);
    return ok ? 0 : 1;
}
