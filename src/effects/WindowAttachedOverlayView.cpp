#include "effects/WindowAttachedOverlayView.h"

#include "effects/EdgeEffectParams.h"
#include "effects/GlitchGenerator.h"
#include "effects/PixelGenerator.h"
#include "effects/SanPerfLog.h"
#include "effects/TendrilGenerator.h"
#include "effects/TentacleGenerator.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kIntensityFloor = 0.1;
constexpr double kCornerRadius = 8.0;
constexpr double kGlitchDuration = 30.0;

QSize viewSize(const QRectF& frame)
{
    return frame.size().toSize();
}

} // namespace

WindowAttachedOverlayView::WindowAttachedOverlayView(Params params, ThemedOverlayState& state, MonotonicClock& clock,
                                                     const TentacleField::Services& tentacles,
                                                     SanPerfLog& perfLog, RandomSource& random, QWidget* parent)
    : OverlayView(state, params.retreatDuration, viewSize(params.overlayFrame), parent)
    , m_params(params)
    , m_perfLog(perfLog)
    , m_random(random)
{
    installField(m_params.theme, clock, tentacles, m_params.glow, m_params.duration, m_params.themeColor,
                 QStringLiteral("window-edge"));
}

GrowthModes WindowAttachedOverlayView::growthModes(bool outward, bool inward)
{
    GrowthModes modes;
    if (outward)
        modes.push_back(GrowthMode::outward);
    if (inward)
        modes.push_back(GrowthMode::inward);
    if (modes.empty())
        modes.push_back(GrowthMode::outward);
    return modes;
}

void WindowAttachedOverlayView::generateElements()
{
    const GrowthModes modes = growthModes(m_params.outward, m_params.inward);
    const EdgeEffectParams p{std::max(kIntensityFloor, m_params.intensity), m_params.density, true};
    const QRectF r = m_params.windowRect;
    QString summary;
    switch (m_params.theme) {
    case SanSettings::ThemeKind::tendril:
        m_branches = TendrilGenerator::makeTendrilBranches(m_random, p, modes, r);
        summary = QStringLiteral("window=tendril branches=%1").arg(m_branches.size());
        break;
    case SanSettings::ThemeKind::tentacle:
        m_branches = TentacleGenerator::makeEdgeTentacleBranches(m_random, p, r);
        summary = QStringLiteral("window=tentacleSingle chains=%1 area=%2")
                      .arg(m_branches.size())
                      .arg(static_cast<qint64>(
                          std::trunc(m_params.overlayFrame.width() * m_params.overlayFrame.height())));
        break;
    case SanSettings::ThemeKind::pixel:
        m_pixels = PixelGenerator::generatePixels(m_random, p, modes, r);
        summary = QStringLiteral("window=pixel pixels=%1").arg(m_pixels.size());
        break;
    case SanSettings::ThemeKind::glitch:
        m_glitchElements = GlitchGenerator::generateElements(
            m_random, p, m_params.themeColor, QRectF(QPointF(0, 0), m_params.overlayFrame.size()), r, kCornerRadius,
            kGlitchDuration);
        summary = QStringLiteral("window=glitch elements=%1").arg(m_glitchElements.size());
        break;
    }
    m_perfLog.updateWindowSummary(summary);
    presentElements(m_branches, m_pixels, m_glitchElements);
}

} // namespace velmora
