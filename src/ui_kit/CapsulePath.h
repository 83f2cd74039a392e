#pragma once

#include <QPainterPath>
#include <QRectF>

namespace velmora {

// A pill: the rectangle with fully rounded ends (corner radius half its shorter side).
QPainterPath capsulePath(const QRectF& rect);

} // namespace velmora
