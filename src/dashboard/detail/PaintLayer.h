#pragma once

#include "dashboard/detail/DirectPaint.h"

#include <QWidget>

#include <functional>

namespace velmora {

// A transparent child that paints what its owner hands it, so the owner can stack its own
// drawing above its other children (text over art). It takes no input.
class PaintLayer final : public QWidget, public DirectPaint
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter&, const QRegion& exposed)>;

    PaintLayer(Painter painter, QWidget* parent);

    void paintOnto(QPainter& painter, const QRegion& exposed) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Painter m_painter;
};

} // namespace velmora
