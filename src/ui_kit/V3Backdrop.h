#pragma once

#include "ui_kit/LayerCache.h"

#include <QWidget>

namespace velmora {

// The dossier windows' backdrop: a near-black vertical gradient, two purple glows and the
// starfield. It takes no clicks or hovers; the whole picture is one cached layer.
class V3Backdrop final : public QWidget
{
    Q_OBJECT

public:
    explicit V3Backdrop(QWidget* parent = nullptr);

    // Paints the backdrop over `area`; glow radii are fixed in points.
    static void paint(QPainter& painter, const QRectF& area);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LayerCache m_cache;
};

} // namespace velmora
