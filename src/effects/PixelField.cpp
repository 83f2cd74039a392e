#include "effects/PixelField.h"

#include "ui_kit/raster/TileCoverage.h"

namespace velmora {

PixelField::PixelField(MonotonicClock& clock, QWidget* parent) : EffectField(clock, 1000 / 12, parent) {}

void PixelField::setPixels(std::vector<PixelParticle> pixels)
{
    if (pixels == m_pixels)
        return;
    m_pixels = std::move(pixels);
    invalidateFrame();
}

void PixelField::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    invalidateFrame();
}

void PixelField::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    invalidateFrame();
}

void PixelField::setThemeColor(SanSettings::ThemeColor color)
{
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    invalidateFrame();
}

EffectField::FrameReach PixelField::prepareFrame(double now)
{
    const GrowthFrame growth = GrowthClock::growthAt(now, startedAt(), m_duration, retreat());
    PixelFrame frame = PixelRenderer::buildFrame(m_pixels, m_glow, growth.progress, growth.time);
    // Between appearances and blinks the particles stand still.
    const bool changed = !(frame == m_frame);
    m_frame = std::move(frame);
    TileCoverage tiles(size(), kReachTile);
    PixelRenderer::addReach(m_frame, tiles);
    return {tiles.region(), changed};
}

void PixelField::paintPreparedFrame(QPainter& painter)
{
    PixelRenderer::paint(painter, m_frame, m_themeColor);
}

} // namespace velmora
