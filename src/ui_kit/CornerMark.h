#pragma once

#include "ui_kit/LayerCache.h"

#include <QWidget>

namespace velmora {

// The engraved bracket ornament of a dossier card corner, drawn for the top-left corner on a
// 24-unit grid scaled to the smaller side of its frame; other corners mirror it.
class CornerMark final : public QWidget
{
    Q_OBJECT

public:
    explicit CornerMark(bool withRing, QWidget* parent = nullptr);

    bool withRing() const { return m_withRing; }
    QSize sizeHint() const override { return {32, 32}; }

    // The mark alone, without its glow, mirrored about the frame's centre when asked.
    static void paintMark(QPainter& painter, const QRectF& frame, bool withRing, bool mirrorX = false,
                          bool mirrorY = false);
    // The mark with its glow (purpleMid at 0.6, radius 3).
    static void paint(QPainter& painter, const QRectF& frame, bool withRing, bool mirrorX = false, bool mirrorY = false);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_withRing;
    LayerCache m_cache;
};

// The four corner marks of a card: 32 x 32 each, pushed one point outward over the border;
// ring marks only at the top.
namespace V3CornerOverlay {
void paintMarks(QPainter& painter, const QRectF& cardRect);
void paint(QPainter& painter, const QRectF& cardRect);
} // namespace V3CornerOverlay

} // namespace velmora
