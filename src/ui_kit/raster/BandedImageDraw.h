#pragma once

#include <QRect>
#include <QRectF>

class QImage;
class QPainter;

namespace velmora::BandedImageDraw {

// Draws `source` of `image` into `target` as `QPainter::drawImage` does (within 1/255), but a
// picture scaled under an antialiasing painter is drawn in bands of a few rows of device pixels,
// each through a clip on whole pixels. Scaled that way, the raster engine blends up to three spans
// a row (the partly covered pixels at either edge and the run between them), and it hands a blend
// of 96 spans or more to its pooled threads, waking them at every frame of an animation. Under a
// rotating or shearing transform the picture is drawn in one go.
void draw(QPainter& painter, const QRectF& target, const QImage& image, const QRect& source);

// Device-pixel rows in one band: at most 48 spans a blend.
inline constexpr int kBandRows = 16;

} // namespace velmora::BandedImageDraw
