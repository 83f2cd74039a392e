#include "effects/GlitchField.h"

#include "ui_kit/raster/TileCoverage.h"

#include <QPainter>

namespace velmora {

GlitchField::GlitchField(MonotonicClock& clock, QWidget* parent) : EffectField(clock, 1000 / 12, parent) {}

void GlitchField::setElements(std::vector<GlitchElement> elements)
{
    if (elements == m_elements)
        return;
    m_elements = std::move(elements);
    invalidateFrame();
}

void GlitchField::setTotalDuration(double seconds)
{
    if (seconds == m_totalDuration)
        return;
    m_totalDuration = seconds;
    invalidateFrame();
}

EffectField::FrameReach GlitchField::prepareFrame(double now)
{
    const double opacity = GrowthClock::retreatOpacity(now, retreat());
    GlitchFrame frame = opacity > 0 ? GlitchRenderer::buildFrame(m_elements, GrowthClock::loopTime(now, startedAt(), m_totalDuration))
                                    : GlitchFrame{};
    // Most elements live a fraction of a second and most frames add or drop none.
    const bool changed = frame != m_frame || (frame != GlitchFrame{} && opacity != m_opacity);
    m_frame = std::move(frame);
    m_opacity = opacity;
    TileCoverage tiles(size(), kReachTile);
    GlitchRenderer::addReach(m_frame, tiles);
    return {tiles.region(), changed};
}

void GlitchField::paintPreparedFrame(QPainter& painter)
{
    if (!(m_opacity > 0))
        return;
    painter.save();
    painter.setOpacity(m_opacity);
    GlitchRenderer::paint(painter, m_frame);
    painter.restore();
}

} // namespace velmora
