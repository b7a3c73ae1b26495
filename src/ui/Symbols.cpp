#include "ui/Symbols.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStringList>

#include <map>
#include <tuple>

// The drawings sit in a static library, whose unreferenced objects no linker keeps: naming their
// initialiser here keeps them. The macro must be used outside any namespace.
static bool registerDrawings()
{
    Q_INIT_RESOURCE(icons);
    return true;
}

namespace {

struct SymbolEntry {
    Symbol symbol;
    QStringList themeNames; // tried in order; the first the theme has wins
    QString drawing;        // our own SVG, compiled in
    const char *name;       // what a screen reader calls it, to be translated
};

// The one place where symbols meet icon-theme names and our drawings.
const SymbolEntry kSymbols[] = {
    {Symbol::arrowTriangleBranch, {QStringLiteral("com.zorvet.Pathwick-symbolic")},
     QStringLiteral(":/icons/arrow.triangle.branch.svg"), QT_TRANSLATE_NOOP("Symbol", "Pathwick")},
    {Symbol::exclamationmarkTriangleFill, {QStringLiteral("dialog-warning")},
     QStringLiteral(":/icons/exclamationmark.triangle.fill.svg"), QT_TRANSLATE_NOOP("Symbol", "Warning")},
    {Symbol::gearshape, {QStringLiteral("configure"), QStringLiteral("preferences-system")},
     QStringLiteral(":/icons/gearshape.svg"), QT_TRANSLATE_NOOP("Symbol", "Settings")},
    {Symbol::power, {QStringLiteral("application-exit"), QStringLiteral("system-shutdown")},
     QStringLiteral(":/icons/power.svg"), QT_TRANSLATE_NOOP("Symbol", "Quit")},
    {Symbol::appBadge, {}, QStringLiteral(":/icons/app.badge.svg"), QT_TRANSLATE_NOOP("Symbol", "Application")},
    {Symbol::line3Horizontal, {}, QStringLiteral(":/icons/line.3.horizontal.svg"), QT_TRANSLATE_NOOP("Symbol", "Drag handle")},
    {Symbol::plusCircleFill, {}, QStringLiteral(":/icons/plus.circle.fill.svg"), QT_TRANSLATE_NOOP("Symbol", "Add")},
    {Symbol::pencilCircleFill, {}, QStringLiteral(":/icons/pencil.circle.fill.svg"), QT_TRANSLATE_NOOP("Symbol", "Edit")},
    {Symbol::plus, {QStringLiteral("list-add-symbolic")}, QStringLiteral(":/icons/plus.svg"), QT_TRANSLATE_NOOP("Symbol", "Add")},
    {Symbol::minus, {QStringLiteral("list-remove-symbolic")}, QStringLiteral(":/icons/minus.svg"), QT_TRANSLATE_NOOP("Symbol", "Remove")},
    {Symbol::checkmark, {}, QStringLiteral(":/icons/checkmark.svg"), QT_TRANSLATE_NOOP("Symbol", "Chosen")},
    {Symbol::lockFill, {QStringLiteral("changes-prevent-symbolic"), QStringLiteral("object-locked")},
     QStringLiteral(":/icons/lock.fill.svg"), QT_TRANSLATE_NOOP("Symbol", "Locked")},
};

const SymbolEntry &entry(Symbol symbol)
{
    // A function-local static is initialised on the first call only, so the drawings are
    // registered once and before any path from the table is used.
    static const bool registered = registerDrawings();
    Q_UNUSED(registered);
    for (const SymbolEntry &e : kSymbols) {
        if (e.symbol == symbol)
            return e;
    }
    // Every Symbol needs a row in the table: reaching this point is undefined behaviour, not an
    // error return.
    Q_UNREACHABLE();
}

// Paints the source icon's shape in one colour, at whatever size and scale is asked for.
class TintedIconEngine : public QIconEngine {
public:
    TintedIconEngine(QIcon source, QColor color) : m_source(std::move(source)), m_color(color) {}

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // The source is asked for its Normal look even when disabled, so that its own greying does
        // not add to the fading below.
        QPixmap pixmap = m_source.pixmap(size, scale, QIcon::Normal, state);
        if (pixmap.isNull())
            return pixmap;
        // Disabled keeps 40 percent of the tint's own alpha: 1.0 becomes 0.4 and 0.5 becomes 0.2.
        // The other modes use the tint unchanged.
        QColor color = m_color;
        if (mode == QIcon::Disabled)
            color.setAlphaF(color.alphaF() * 0.4);
        QPainter painter(&pixmap);
        // SourceIn replaces the colour but scales it by the alpha already there, so transparent
        // pixels stay clear and soft edges stay soft.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // The painter works in device-independent units: a 32 pixel pixmap at ratio 2 is filled as
        // 16 by 16.
        painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), color);
        return pixmap;
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        // Rendering at the target device's ratio keeps the shape sharp on a scaled screen.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_source.actualSize(size, mode, state);
    }
    QIconEngine *clone() const override { return new TintedIconEngine(m_source, m_color); }
    QString key() const override { return QStringLiteral("TintedIconEngine"); }

private:
    QIcon m_source;
    QColor m_color;
};

QPixmap drawSymbolPixmap(Symbol symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    const QIcon shape = themedSymbol(symbol);
    QPixmap pixmap = shape.pixmap(QSize(size, size), devicePixelRatio);
    if (pixmap.isNull()) {
        pixmap = QPixmap(QSize(size, size) * devicePixelRatio);
        pixmap.setDevicePixelRatio(devicePixelRatio);
        pixmap.fill(Qt::transparent);
        return pixmap;
    }
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(QRectF(QPointF(0, 0), pixmap.deviceIndependentSize()), color);
    return pixmap;
}

} // namespace

QIcon drawnSymbol(Symbol symbol, std::optional<QColor> tint)
{
    QIcon icon(entry(symbol).drawing);
    // The engine keeps a copy of the untinted icon, and the new QIcon takes ownership of the
    // engine.
    if (tint)
        icon = QIcon(new TintedIconEngine(icon, *tint));
    // Set last, because the tinted icon replaces the object and would lose a flag set earlier.
    icon.setIsMask(true);
    return icon;
}

QString symbolName(Symbol symbol)
{
    return QCoreApplication::translate("Symbol", entry(symbol).name);
}

QIcon themedSymbol(Symbol symbol, std::optional<QColor> tint)
{
    // A theme icon is returned as it is, without the tint. Symbols with no theme names go straight
    // to the drawing.
    for (const QString &name : entry(symbol).themeNames) {
        if (QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return drawnSymbol(symbol, tint);
}

QPixmap symbolPixmap(Symbol symbol, int size, const QColor &color, qreal devicePixelRatio)
{
    // Asked on every paint of the rows and buttons that show a symbol: drawn once for each look
    // and kept (a pixmap is shared, not copied), since each drawing is a new image. The theme is
    // part of the look; a few dozen looks at most are in use at once.
    using Look = std::tuple<Symbol, int, QRgb, qreal, QString>;
    static std::map<Look, QPixmap> drawn;
    constexpr size_t kMaxLooks = 256;
    const Look look{symbol, size, color.rgba(), devicePixelRatio, QIcon::themeName()};
    if (const auto found = drawn.find(look); found != drawn.end())
        return found->second;
    if (drawn.size() >= kMaxLooks)
        drawn.clear();
    return drawn.emplace(look, drawSymbolPixmap(symbol, size, color, devicePixelRatio)).first->second;
}

QIcon symbolIcon(Symbol symbol, int size, const QColor &color)
{
    QIcon icon;
    // qGuiApp would claim a plain QCoreApplication is a GUI one.
    const auto *gui = qobject_cast<const QGuiApplication *>(QCoreApplication::instance());
    // The icon holds this single rendering, so a later change of colour or screen scale needs a
    // new icon.
    icon.addPixmap(symbolPixmap(symbol, size, color, gui ? gui->devicePixelRatio() : 1.0));
    return icon;
}
