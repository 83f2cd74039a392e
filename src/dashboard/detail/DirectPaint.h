#pragma once

#include <QRegion>

class QPainter;

namespace velmora {

// A layer widget that can paint itself with a painter it is handed, at the painter's origin,
// over `exposed` (in its own coordinates, within its rectangle), as its paint event would paint
// those pixels. The widget's paint event uses the same code, so that an owner can paint its
// layers straight into a picture of its own (one painter for all of them) instead of having
// QWidget::render set up a paint event for each. It paints nothing outside `exposed`.
class DirectPaint
{
public:
    virtual void paintOnto(QPainter& painter, const QRegion& exposed) = 0;

protected:
    ~DirectPaint() = default;
};

} // namespace velmora
