#include "ui_kit/NativeGeometry.h"

#include <QGuiApplication>
#include <QScreen>

namespace velmora::NativeGeometry {

namespace {

QRect nativeArea(const QScreen& screen)
{
    const QRect logical = screen.geometry();
    return QRectF(QPointF(logical.topLeft()), QSizeF(logical.size()) * screen.devicePixelRatio()).toAlignedRect();
}

const QScreen* holdingNative(const QPoint& point)
{
    for (const QScreen* screen : QGuiApplication::screens())
        if (nativeArea(*screen).contains(point))
            return screen;
    return QGuiApplication::primaryScreen();
}

const QScreen* holdingLogical(const QPoint& point)
{
    if (const QScreen* screen = QGuiApplication::screenAt(point))
        return screen;
    return QGuiApplication::primaryScreen();
}

// `r` scaled by `factor` from the screen's origin, which both coordinate systems share.
QRectF fromScreenOrigin(const QRect& r, const QScreen& screen, qreal factor)
{
    const QPointF origin = screen.geometry().topLeft();
    return QRectF(origin + (QPointF(r.topLeft()) - origin) * factor, QSizeF(r.size()) * factor);
}

} // namespace

QRect scaled(const QRect& local, qreal ratio)
{
    return QRectF(QPointF(local.topLeft()) * ratio, QSizeF(local.size()) * ratio).toAlignedRect();
}

QRect toNative(const QRect& logical)
{
    const QScreen* screen = holdingLogical(logical.center());
    return screen ? fromScreenOrigin(logical, *screen, screen->devicePixelRatio()).toAlignedRect() : logical;
}

QRect toLogical(const QRect& native)
{
    const QScreen* screen = holdingNative(native.center());
    return screen ? fromScreenOrigin(native, *screen, 1 / screen->devicePixelRatio()).toRect() : native;
}

} // namespace velmora::NativeGeometry
