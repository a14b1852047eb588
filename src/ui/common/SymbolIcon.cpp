#include "SymbolIcon.h"

#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

using namespace Qt::StringLiterals;

// Our own drawings are laid out on a 24 × 24 grid and scaled to the size asked for.
constexpr qreal gridSide = 24.0;
constexpr qreal strokeWidth = 2.0;

QPainterPath strokeOf(const QPainterPath &path, qreal width = strokeWidth)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath chevronLeft()
{
    QPainterPath path;
    path.moveTo(15, 5);
    path.lineTo(8, 12);
    path.lineTo(15, 19);
    return strokeOf(path);
}

QPainterPath chevronRight()
{
    QPainterPath path;
    path.moveTo(9, 5);
    path.lineTo(16, 12);
    path.lineTo(9, 19);
    return strokeOf(path);
}

// The bin without its lid: slightly narrower at the foot.
QPainterPath trashBody()
{
    QPainterPath path;
    path.moveTo(6, 8);
    path.lineTo(7.2, 20);
    path.quadTo(7.4, 21, 8.4, 21);
    path.lineTo(15.6, 21);
    path.quadTo(16.6, 21, 16.8, 20);
    path.lineTo(18, 8);
    path.closeSubpath();
    return path;
}

// The lid and its handle.
QPainterPath trashLid()
{
    QPainterPath path;
    path.moveTo(4, 6);
    path.lineTo(20, 6);
    path.moveTo(9.5, 6);
    path.lineTo(9.5, 3.5);
    path.lineTo(14.5, 3.5);
    path.lineTo(14.5, 6);
    return path;
}

QPainterPath trashSlats()
{
    QPainterPath path;
    path.moveTo(10, 11);
    path.lineTo(10.3, 17.5);
    path.moveTo(14, 11);
    path.lineTo(13.7, 17.5);
    return path;
}

// Every drawing is one filled shape, so that overlapping strokes never
// darken where they cross when the icon is painted translucent.
QPainterPath trashOutline()
{
    return strokeOf(trashBody()).united(strokeOf(trashLid())).united(strokeOf(trashSlats(), 1.6));
}

QPainterPath trashFilled()
{
    const QPainterPath body = trashBody().united(strokeOf(trashBody()));
    return body.subtracted(strokeOf(trashSlats(), 1.6)).united(strokeOf(trashLid()));
}

QPainterPath ring()
{
    QPainterPath circle;
    circle.addEllipse(QPointF(12, 12), 9, 9);
    return strokeOf(circle);
}

QPainterPath checkmarkCircle()
{
    QPainterPath tick;
    tick.moveTo(8, 12.3);
    tick.lineTo(10.8, 15);
    tick.lineTo(16, 9.2);
    return ring().united(strokeOf(tick));
}

QPainterPath xmarkCircle()
{
    QPainterPath cross;
    cross.moveTo(9, 9);
    cross.lineTo(15, 15);
    cross.moveTo(15, 9);
    cross.lineTo(9, 15);
    return ring().united(strokeOf(cross));
}

// Three dots in a row.
QPainterPath ellipsis()
{
    QPainterPath dots;
    for (const qreal x : {5.0, 12.0, 19.0})
        dots.addEllipse(QPointF(x, 12), 2, 2);
    return dots;
}

// A lens with its handle towards the lower right.
QPainterPath magnifyingGlass()
{
    QPainterPath lens;
    lens.addEllipse(QPointF(10.5, 10.5), 6, 6);
    QPainterPath handle;
    handle.moveTo(15, 15);
    handle.lineTo(20, 20);
    return strokeOf(lens).united(strokeOf(handle, 2.6));
}

QPainterPath xmark()
{
    QPainterPath cross;
    cross.moveTo(6, 6);
    cross.lineTo(18, 18);
    cross.moveTo(18, 6);
    cross.lineTo(6, 18);
    return strokeOf(cross);
}

// A drive's case seen from the front, with its activity light.
QPainterPath internalDrive()
{
    QPainterPath body;
    body.addRoundedRect(QRectF(3, 7, 18, 10), 2.5, 2.5);
    QPainterPath light;
    light.addEllipse(QPointF(17, 12), 1.3, 1.3);
    return strokeOf(body).united(light);
}

// A folder seen from the front, its tab at the upper left.
QPainterPath folder()
{
    QPainterPath path;
    path.moveTo(3, 7);
    path.lineTo(3, 18);
    path.quadTo(3, 19, 4, 19);
    path.lineTo(20, 19);
    path.quadTo(21, 19, 21, 18);
    path.lineTo(21, 9);
    path.quadTo(21, 8, 20, 8);
    path.lineTo(11.5, 8);
    path.lineTo(9.5, 5.5);
    path.lineTo(4, 5.5);
    path.quadTo(3, 5.5, 3, 7);
    path.closeSubpath();
    return strokeOf(path);
}

// A house: a roof over walls with a door.
QPainterPath house()
{
    QPainterPath roof;
    roof.moveTo(3, 11.5);
    roof.lineTo(12, 4);
    roof.lineTo(21, 11.5);
    QPainterPath walls;
    walls.moveTo(5.5, 10);
    walls.lineTo(5.5, 20);
    walls.lineTo(18.5, 20);
    walls.lineTo(18.5, 10);
    walls.moveTo(10, 20);
    walls.lineTo(10, 14.5);
    walls.lineTo(14, 14.5);
    walls.lineTo(14, 20);
    return strokeOf(roof).united(strokeOf(walls));
}

// A sheet of paper with its top right corner folded over, and lines of text.
QPainterPath document()
{
    QPainterPath sheet;
    sheet.moveTo(14, 3);
    sheet.lineTo(7, 3);
    sheet.quadTo(5, 3, 5, 5);
    sheet.lineTo(5, 19);
    sheet.quadTo(5, 21, 7, 21);
    sheet.lineTo(17, 21);
    sheet.quadTo(19, 21, 19, 19);
    sheet.lineTo(19, 8);
    sheet.closeSubpath();
    QPainterPath fold;
    fold.moveTo(14, 3);
    fold.lineTo(14, 8);
    fold.lineTo(19, 8);
    QPainterPath lines;
    lines.moveTo(9, 13);
    lines.lineTo(15, 13);
    lines.moveTo(9, 17);
    lines.lineTo(15, 17);
    return strokeOf(sheet).united(strokeOf(fold)).united(strokeOf(lines, 1.5));
}

struct Symbol {
    QLatin1StringView name;
    // Icons of the freedesktop naming scheme that show the same thing, best first.
    std::array<QLatin1StringView, 3> themeNames;
    QPainterPath (*drawing)();
};

const std::array symbols = {
    Symbol{"chevron.left"_L1, {"go-previous-symbolic"_L1, "go-previous"_L1, {}}, chevronLeft},
    Symbol{"chevron.right"_L1, {"go-next-symbolic"_L1, "go-next"_L1, {}}, chevronRight},
    Symbol{"trash"_L1, {"user-trash-symbolic"_L1, "user-trash"_L1, {}}, trashOutline},
    Symbol{"trash.fill"_L1, {"user-trash-full-symbolic"_L1, "user-trash-full"_L1, {}}, trashFilled},
    Symbol{"checkmark.circle"_L1, {"emblem-ok-symbolic"_L1, "emblem-ok"_L1, "object-select"_L1}, checkmarkCircle},
    Symbol{"xmark.circle"_L1, {"window-close-symbolic"_L1, "dialog-cancel"_L1, "window-close"_L1}, xmarkCircle},
    Symbol{"ellipsis"_L1, {"view-more-horizontal-symbolic"_L1, "view-more-symbolic"_L1, {}}, ellipsis},
    Symbol{"magnifyingglass"_L1,
           {"edit-find-symbolic"_L1, "system-search-symbolic"_L1, "edit-find"_L1},
           magnifyingGlass},
    Symbol{"xmark"_L1, {"window-close-symbolic"_L1, "edit-clear-symbolic"_L1, "window-close"_L1}, xmark},
    Symbol{"internaldrive"_L1, {"drive-harddisk-symbolic"_L1, "drive-harddisk"_L1, {}}, internalDrive},
    Symbol{"doc"_L1, {"text-x-generic-symbolic"_L1, "text-x-generic"_L1, {}}, document},
    Symbol{"folder"_L1, {"folder-symbolic"_L1, "folder"_L1, {}}, folder},
    Symbol{"house"_L1, {"user-home-symbolic"_L1, "user-home"_L1, {}}, house},
};

const Symbol *findSymbol(const QString &name)
{
    const auto found = std::find_if(symbols.begin(), symbols.end(),
                                    [&](const Symbol &symbol) { return symbol.name == name; });
    return found == symbols.end() ? nullptr : &*found;
}

QIcon themeIconFor(const Symbol &symbol)
{
    for (const QLatin1StringView themeName : symbol.themeNames) {
        if (!themeName.isEmpty() && QIcon::hasThemeIcon(themeName))
            return QIcon::fromTheme(themeName);
    }
    return {};
}

// Paints a symbol in one colour at any size and device pixel ratio: the
// theme's icon recoloured when the theme has one, else our own drawing.
class SymbolIconEngine : public QIconEngine
{
public:
    SymbolIconEngine(const Symbol &symbol, const QColor &tint, const QIcon &themeIcon)
        : m_symbol(symbol)
        , m_tint(tint)
        , m_themeIcon(themeIcon)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        const QRect square(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2, side, side);
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.4);
        if (m_themeIcon.isNull() || !paintThemeIcon(painter, square))
            paintDrawing(painter, square);
        painter->restore();
    }

    // Drawn afresh for each size in device pixels, as QIcon asks for it on a
    // screen of any pixel ratio, so that nothing is ever scaled up.
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine *clone() const override { return new SymbolIconEngine(m_symbol, m_tint, m_themeIcon); }
    QString key() const override { return u"OrvellaSymbol"_s; }
    QString iconName() override { return m_symbol.name; }
    bool isNull() override { return false; }

private:
    void paintDrawing(QPainter *painter, const QRect &square) const
    {
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(square.topLeft());
        painter->scale(square.width() / gridSide, square.height() / gridSide);
        painter->fillPath(m_symbol.drawing(), m_tint);
    }

    // A theme icon comes in the theme's colours; keep its shape, take our
    // tint. False when the theme's picture gave nothing to paint: a theme
    // names icons in formats Qt may have no reader for (SVG without its
    // image plugin), and such an icon comes out blank.
    bool paintThemeIcon(QPainter *painter, const QRect &square) const
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image =
            m_themeIcon.pixmap(square.size(), ratio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (!hasInk(image))
            return false;
        {
            QPainter recolour(&image);
            recolour.setCompositionMode(QPainter::CompositionMode_SourceIn);
            recolour.fillRect(image.rect(), m_tint);
        }
        painter->drawImage(square, image);
        return true;
    }

    static bool hasInk(const QImage &image)
    {
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            if (std::any_of(line, line + image.width(), [](QRgb pixel) { return qAlpha(pixel) > 0; }))
                return true;
        }
        return false;
    }

    const Symbol &m_symbol;
    QColor m_tint;
    QIcon m_themeIcon;
};

} // namespace

QIcon symbolIcon(const QString &symbolName, const QColor &tint)
{
    const Symbol *symbol = findSymbol(symbolName);
    if (!symbol)
        return {};
    return QIcon(new SymbolIconEngine(*symbol, tint, themeIconFor(*symbol)));
}
