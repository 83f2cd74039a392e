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

} // namespace

QRect scaled(const QRect& local, qreal ratio)
{
    return QRectF(QPointF(local.topLeft()) * ratio, QSizeF(local.size()) * ratio).toAlignedRect();
}

QRect toNative(const QRect& logical)
{
    const QScreen* screen = holdingLogical(logical.center());
    if (!screen)
        return logical;
    const QPointF origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    return QRectF(origin + (QPointF(logical.topLeft()) - origin) * ratio, QSizeF(logical.size()) * ratio)
        .toAlignedRect();
}

QRect toLogical(const QRect& native)
{
    const QScreen* screen = holdingNative(native.center());
    if (!screen)
        return native;
    const QPointF origin = screen->geometry().topLeft();
    const qreal ratio = screen->devicePixelRatio();
    return QRectF(origin + (QPointF(native.topLeft()) - origin) / ratio, QSizeF(native.size()) / ratio).toRect();
}

} // namespace velmora::NativeGeometry
