#pragma once

#include <QWidget>

#include <functional>

namespace velmora {

// The home page's scrolling sheet: it holds the plaque and the cards and paints what lies
// behind them through its owner's callback; it tells its owner when its size changes.
class HomeSheet final : public QWidget
{
    Q_OBJECT

public:
    using Painter = std::function<void(QPainter&, const QRegion& exposed)>;

    HomeSheet(Painter painter, std::function<void()> resized, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Painter m_painter;
    std::function<void()> m_resized;
};

} // namespace velmora
