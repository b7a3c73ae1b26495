// The symbols' pixmaps, painted on every paint of the rows and buttons that show them: one
// drawing for each look, kept, and never changed by what a caller does with its copy.
#include "ui/Symbols.h"

#include <QIcon>
#include <QImage>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The colours of the pixels the shape covers, as drawn.
QSet<QRgb> shapeColours(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y) | 0xff000000);
        }
    }
    return colours;
}

} // namespace

TEST(Symbols, APixmapIsDrawnOnceForEachLookInItsColourAndCallersCannotChangeIt)
{
    const QPixmap first = symbolPixmap(Symbol::gearshape, 16, Qt::red, 1.0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(symbolPixmap(Symbol::gearshape, 16, Qt::red, 1.0).cacheKey(), first.cacheKey());
    EXPECT_EQ(shapeColours(first), QSet<QRgb>{qRgb(255, 0, 0)});

    struct Look {
        const char *what;
        Symbol symbol;
        int size;
        QColor colour;
        qreal ratio;
    };
    const Look others[] = {
        {"another symbol", Symbol::power, 16, Qt::red, 1.0},
        {"another size", Symbol::gearshape, 24, Qt::red, 1.0},
        {"another colour", Symbol::gearshape, 16, Qt::blue, 1.0},
        {"another scale", Symbol::gearshape, 16, Qt::red, 2.0},
    };
    for (const Look &look : others) {
        SCOPED_TRACE(look.what);
        const QPixmap drawn = symbolPixmap(look.symbol, look.size, look.colour, look.ratio);
        EXPECT_NE(drawn.cacheKey(), first.cacheKey());
        EXPECT_EQ(drawn.size(), QSize(look.size, look.size) * look.ratio);
        EXPECT_EQ(drawn.devicePixelRatio(), look.ratio);
        EXPECT_EQ(shapeColours(drawn), QSet<QRgb>{look.colour.rgb()});
    }

    // A caller painting over its copy paints over its own.
    QPixmap mine = symbolPixmap(Symbol::gearshape, 16, Qt::red, 1.0);
    mine.fill(Qt::green);
    EXPECT_EQ(shapeColours(symbolPixmap(Symbol::gearshape, 16, Qt::red, 1.0)), QSet<QRgb>{qRgb(255, 0, 0)});

    // Another icon theme is another look: its icon may be another shape.
    const QString theme = QIcon::themeName();
    QIcon::setThemeName(QStringLiteral("pathwick-test-theme"));
    EXPECT_NE(symbolPixmap(Symbol::gearshape, 16, Qt::red, 1.0).cacheKey(), first.cacheKey());
    QIcon::setThemeName(theme);
}
