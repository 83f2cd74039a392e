#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace velmora
