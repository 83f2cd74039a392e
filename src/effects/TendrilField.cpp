#include "effects/TendrilField.h"

#include "effects/TendrilRenderer.h"

namespace velmora {

TendrilField::TendrilField(MonotonicClock& clock, QWidget* parent) : EffectField(clock, 1000 / 15, parent) {}

void TendrilField::setBranches(std::vector<Branch> branches)
{
    m_branches = std::move(branches);
    update();
}

void TendrilField::setStyle(TendrilStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    update();
}

void TendrilField::setDuration(double seconds)
{
    if (seconds == m_duration)
        return;
    m_duration = seconds;
    update();
}

void TendrilField::setThemeColor(SanSettings::ThemeColor color)
{
    if (color == m_themeColor)
        return;
    m_themeColor = color;
    update();
}

void TendrilField::paintFrame(QPainter& painter, double now)
{
    const GrowthFrame frame = GrowthClock::growthAt(now, startedAt(), m_duration, retreat());
    TendrilRenderer::drawBranches(painter, m_branches, m_style, m_themeColor, frame.progress, frame.time);
}

} // namespace velmora
