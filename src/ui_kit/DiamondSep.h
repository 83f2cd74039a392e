#pragma once

#include <QPainterPath>
#include <QWidget>

namespace velmora {

// A horizontal separator: two gradient hairlines either side of a small diamond.
class DiamondSep final : public QWidget
{
    Q_OBJECT

public:
    explicit DiamondSep(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {120, 20}; }
    static void paint(QPainter& painter, const QRectF& rect);
    // A square diamond around `centre`, its corners `radius` away up, right, down and left.
    static QPainterPath diamondPath(QPointF centre, double radius);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
