#pragma once

#include <QWidget>

#include <functional>

namespace velmora {

// A rounded rectangle behind its children: filled, and outlined inside its edge when a stroke
// colour is given. Colours are resolved for the widget each time it is drawn.
class RoundedPanel final : public QWidget
{
    Q_OBJECT

public:
    using ColorFor = std::function<QColor(const QWidget*)>;

    RoundedPanel(double radius, ColorFor fill, ColorFor stroke = {}, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_radius;
    ColorFor m_fill;
    ColorFor m_stroke;
};

} // namespace velmora
