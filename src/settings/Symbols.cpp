/*
 * Renders a symbol as a pixmap or icon in a single colour. sourceOf() chooses the drawing,
 * silhouette() rasterises it from the desktop's theme or the built-in SVG, and symbolPixmap()
 * replaces its colours while keeping its alpha. Only the shape's coverage counts, so the black in
 * the drawings does not reach the result.
 */
#include "settings/Symbols.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>

#include <cmath>

namespace {

struct SymbolSource {
    const char *themeName; // a symbolic icon of the desktop's theme, used when it has one
    const char *svg;       // our own drawing on a 24 x 24 grid
};

// The body must be a string literal, since it is joined to its neighbours at compile time. The
// stroke and fill given here are defaults that filled shapes override.
#define PW_SVG(body)                                                                               \
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#000' "       \
    "stroke-width='2' stroke-linecap='round' stroke-linejoin='round'>" body "</svg>"

SymbolSource sourceOf(Symbol symbol)
{
    switch (symbol) {
    case Symbol::arrowTriangleBranch:
        return {nullptr, PW_SVG("<path d='M12 21.5V12L4.5 4.5M12 12l7.5-7.5'/>"
                                "<path d='M4 9.5V4h5.5M14.5 4H20v5.5'/>")};
    case Symbol::appBadge:
        return {nullptr, PW_SVG("<rect x='3' y='6' width='15' height='15' rx='3.5' stroke-width='2.4'/>"
                                "<circle cx='18' cy='6' r='4.5' fill='#000' stroke='none'/>")};
    case Symbol::line3Horizontal:
        return {nullptr, PW_SVG("<path d='M4 7h16M4 12h16M4 17h16'/>")};
    case Symbol::plusCircleFill:
        // With the even-odd rule the plus inside the disc becomes a hole, which stays transparent
        // after tinting.
        return {nullptr, PW_SVG("<path fill='#000' stroke='none' fill-rule='evenodd' "
                                "d='M2 12a10 10 0 1 0 20 0a10 10 0 1 0-20 0Z"
                                "M10.9 6.5h2.2v4.4h4.4v2.2h-4.4v4.4h-2.2v-4.4H6.5v-2.2h4.4Z'/>")};
    case Symbol::pencilCircleFill:
        return {nullptr, PW_SVG("<path fill='#000' stroke='none' fill-rule='evenodd' "
                                "d='M2 12a10 10 0 1 0 20 0a10 10 0 1 0-20 0Z"
                                "M6.8 17.2l0.9-3.6 7.1-7.1 2.7 2.7-7.1 7.1Z'/>")};
    case Symbol::plus:
        return {"list-add-symbolic", PW_SVG("<path d='M12 5v14M5 12h14'/>")};
    case Symbol::minus:
        return {"list-remove-symbolic", PW_SVG("<path d='M5 12h14'/>")};
    }
    return {nullptr, PW_SVG("")};
}

#undef PW_SVG

QImage silhouette(Symbol symbol, int pixels)
{
    const SymbolSource source = sourceOf(symbol);
    if (source.themeName && QIcon::hasThemeIcon(QString::fromLatin1(source.themeName))) {
        const QIcon icon = QIcon::fromTheme(QString::fromLatin1(source.themeName));
        // The ratio is 1.0 because the size is already in device pixels; passing the screen's
        // ratio would count it twice.
        return icon.pixmap(QSize(pixels, pixels), 1.0).toImage();
    }
    QByteArray data(source.svg);
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "svg");
    // Set before reading, so the vector drawing is rasterised at the final size instead of being
    // enlarged afterwards.
    reader.setScaledSize(QSize(pixels, pixels));
    return reader.read();
}

} // namespace

QPixmap symbolPixmap(Symbol symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    // Rounded up to whole pixels: size 13 at a ratio of 1.5 is 19.5, so 20 are drawn.
    const int pixels = int(std::ceil(size * devicePixelRatio));
    QImage image = silhouette(symbol, pixels).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A drawing that cannot be read, for instance without Qt's SVG image plugin, becomes a blank
    // pixmap of the expected size.
    if (image.isNull()) {
        image = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    QPainter painter(&image);
    // SourceIn keeps the destination's alpha and takes the source's colour, so soft edges survive
    // and empty pixels stay empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    QPixmap pixmap = QPixmap::fromImage(image);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QIcon symbolIcon(Symbol symbol, int size, const QColor &color)
{
    QIcon icon;
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    icon.addPixmap(symbolPixmap(symbol, size, color, ratio));
    return icon;
}
