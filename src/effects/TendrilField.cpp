#include "effects/TendrilField.h"

#include "ui_kit/raster/TileCoverage.h"

namespace velmora {

TendrilField::TendrilField(MonotonicClock& clock, QWidget* parent) : EffectField(clock, 1000 / 15, parent) {}

void TendrilField::setBranches(std::vector<Branch> branches)
{
    m_branches = std::move(branches);
    invalidateFrame();
}

void TendrilField::setStyle(TendrilStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    invalidateFrame();
}

void TendrilField::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    invalidateFrame();
}

void TendrilField::setThemeColor(SanSettings::ThemeColor color)
{
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    invalidateFrame();
}

EffectField::FrameReach TendrilField::prepareFrame(double now)
{
    const GrowthFrame growth = GrowthClock::growthAt(now, startedAt(), m_duration, retreat());
    const bool wasEmpty = m_frame.visible == 0;
    TendrilRenderer::buildFrame(m_frame, m_branches, m_style, growth.progress, growth.time);
    TileCoverage tiles(size(), kReachTile);
    for (const QRectF& r : m_frame.reach)
        tiles.add(r);
    // Visible strokes sway at every frame; only an empty field stays as it is.
    return {tiles.region(), !(wasEmpty && m_frame.visible == 0)};
}

void TendrilField::paintPreparedFrame(QPainter& painter)
{
    TendrilRenderer::paint(painter, m_frame, m_themeColor);
}

} // namespace velmora
