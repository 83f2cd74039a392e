#include "effects/PixelField.h"

#include "effects/PixelRenderer.h"

namespace velmora {

PixelField::PixelField(MonotonicClock& clock, QWidget* parent) : EffectField(clock, 1000 / 12, parent) {}

void PixelField::setPixels(std::vector<PixelParticle> pixels)
{
    if (pixels == m_pixels)
        return;
    m_pixels = std::move(pixels);
    update();
}

void PixelField::setGlow(bool glow)
{
    if (glow == m_glow)
        return;
    m_glow = glow;
    update();
}

void PixelField::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    update();
}

void PixelField::setThemeColor(SanSettings::ThemeColor color)
{
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    update();
}

void PixelField::paintFrame(QPainter& painter, double now)
{
    const GrowthFrame frame = GrowthClock::growthAt(now, startedAt(), m_duration, retreat());
    PixelRenderer::drawPixels(painter, m_pixels, m_glow, m_themeColor, frame.progress, frame.time);
}

} // namespace velmora
