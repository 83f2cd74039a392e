#include "effects/GlitchField.h"

#include "effects/GlitchRenderer.h"

#include <QPainter>

namespace velmora {

GlitchField::GlitchField(MonotonicClock& clock, QWidget* parent) : EffectField(clock, 1000 / 12, parent) {}

void GlitchField::setElements(std::vector<GlitchElement> elements)
{
    if (elements == m_elements)
        return;
    m_elements = std::move(elements);
    update();
}

void GlitchField::setTotalDuration(double seconds)
{
    if (seconds == m_totalDuration)
        return;
    m_totalDuration = seconds;
    update();
}

void GlitchField::paintFrame(QPainter& painter, double now)
{
    const double opacity = GrowthClock::retreatOpacity(now, retreat());
    if (!(opacity > 0))
        return;
    painter.save();
    painter.setOpacity(opacity);
    GlitchRenderer::drawElements(painter, m_elements, GrowthClock::loopTime(now, startedAt(), m_totalDuration));
    painter.restore();
}

} // namespace velmora
