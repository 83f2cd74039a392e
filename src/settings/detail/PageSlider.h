#pragma once

#include <QSlider>

namespace velmora {

// A horizontal slider inside a scrolling page: the wheel scrolls the page and never moves the
// slider, so reading down the page cannot change a setting on the way.
class PageSlider final : public QSlider
{
    Q_OBJECT

public:
    explicit PageSlider(QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace velmora
