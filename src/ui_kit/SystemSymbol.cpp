#include "ui_kit/SystemSymbol.h"

#include "ui_kit/LayerCache.h"
#include "ui_kit/TemplateImage.h"
#include "ui_kit/UiKitResources.h"

#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>
#include <memory>

namespace velmora::SystemSymbol {

namespace {

const QStringList& table()
{
    static const QStringList list = {
        QStringLiteral("app"),
        QStringLiteral("app.dashed"),
        QStringLiteral("bell.badge"),
        QStringLiteral("brain.head.profile"),
        QStringLiteral("bubble.left.fill"),
        QStringLiteral("calendar"),
        QStringLiteral("checkmark"),
        QStringLiteral("checkmark.circle.fill"),
        QStringLiteral("checkmark.seal.fill"),
        QStringLiteral("chevron.left.forwardslash.chevron.right"),
        QStringLiteral("circle.dotted"),
        QStringLiteral("cross.vial.fill"),
        QStringLiteral("eye"),
        QStringLiteral("eye.trianglebadge.exclamationmark"),
        QStringLiteral("eye.trianglebadge.exclamationmark.fill"),
        QStringLiteral("figure.walk"),
        QStringLiteral("gauge.with.dots.needle.50percent"),
        QStringLiteral("gearshape"),
        QStringLiteral("globe"),
        QStringLiteral("globe.americas.fill"),
        QStringLiteral("globe.badge.chevron.backward"),
        QStringLiteral("hourglass"),
        QStringLiteral("leaf"),
        QStringLiteral("leaf.circle"),
        QStringLiteral("lungs.fill"),
        QStringLiteral("magnifyingglass"),
        QStringLiteral("minus.circle.fill"),
        QStringLiteral("mountain.2.fill"),
        QStringLiteral("play.rectangle.fill"),
        QStringLiteral("plus"),
        QStringLiteral("power"),
        QStringLiteral("safari"),
        QStringLiteral("seal.fill"),
        QStringLiteral("square.grid.2x2.fill"),
        QStringLiteral("star.fill"),
        QStringLiteral("window.frame"),
        QStringLiteral("xmark"),
        QStringLiteral("xmark.circle.fill"),
    };
    return list;
}

// Loaded renderers by name; a name is only ever one of the table's, never a caller's path.
QSvgRenderer* renderer(const QString& name)
{
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    if (const auto it = cache.constFind(name); it != cache.constEnd())
        return it->get();
    if (!table().contains(name))
        return nullptr;
    initUiKitResources();
    auto r = std::make_shared<QSvgRenderer>(QStringLiteral(":/velmora/symbols/") + name + QStringLiteral(".svg"));
    if (!r->isValid())
        return nullptr;
    cache.insert(name, r);
    return r.get();
}

} // namespace

QStringList names()
{
    return table();
}

bool contains(const QString& name)
{
    return table().contains(name);
}

void paint(QPainter& painter, const QString& name, const QRectF& target, const QColor& color)
{
    QSvgRenderer* r = renderer(name);
    if (!r)
        return;
    const double side = std::min(target.width(), target.height());
    const QRectF square(target.center().x() - side / 2, target.center().y() - side / 2, side, side);
    TemplateImage::paint(painter, *r, QStringLiteral("sym:") + name, square, color);
}

QPixmap pixmap(const QString& name, double pointSize, const QColor& color, qreal dpr)
{
    if (!renderer(name) || !std::isfinite(pointSize) || pointSize <= 0 || !std::isfinite(dpr) || dpr <= 0)
        return {};
    const double side = std::min(pointSize, 1024.0);
    return LayerCache::render(QSizeF(side, side), dpr, {},
                              [&](QPainter& p) { paint(p, name, QRectF(0, 0, side, side), color); });
}

QIcon icon(const QString& name, const QColor& color, double pointSize)
{
    QIcon result;
    for (const qreal dpr : {1.0, 2.0}) {
        const QPixmap pm = pixmap(name, pointSize, color, dpr);
        if (pm.isNull())
            return {};
        result.addPixmap(pm);
    }
    return result;
}

} // namespace velmora::SystemSymbol
