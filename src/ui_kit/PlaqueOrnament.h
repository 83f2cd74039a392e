#pragma once

#include "ui_kit/LayerCache.h"

#include <QWidget>

namespace velmora {

// A plaque's corner flourish on a 64-unit grid, scaled to the smaller side of its frame.
class PlaqueOrnament final : public QWidget
{
    Q_OBJECT

public:
    explicit PlaqueOrnament(bool topVariant, QWidget* parent = nullptr);

    bool topVariant() const { return m_topVariant; }
    QSize sizeHint() const override { return {64, 64}; }

    // The drawing alone, without its glow.
    static void paintDrawing(QPainter& painter, const QRectF& frame, bool topVariant);
    // The drawing with its glow (purpleMid at 0.7, radius 6).
    static void paint(QPainter& painter, const QRectF& frame, bool topVariant);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_topVariant;
    LayerCache m_cache;
};

} // namespace velmora
