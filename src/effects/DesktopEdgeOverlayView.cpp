#include "effects/DesktopEdgeOverlayView.h"

#include "effects/EdgeEffectParams.h"
#include "effects/GlitchGenerator.h"
#include "effects/PixelGenerator.h"
#include "effects/SanPerfLog.h"
#include "effects/TendrilGenerator.h"
#include "effects/TentacleGenerator.h"

#include <cmath>

namespace velmora {

namespace {

constexpr double kIntensityFloor = 0.12;
constexpr double kTargetInset = 4.0;
constexpr double kGlitchDuration = 30.0;

} // namespace

DesktopEdgeOverlayView::DesktopEdgeOverlayView(Params params, ThemedOverlayState& state, MonotonicClock& clock,
                                               const TentacleField::Services& tentacles,
                                               SanPerfLog& perfLog, RandomSource& random, QWidget* parent)
    : OverlayView(state, params.retreatDuration, params.screenSize, parent)
    , m_params(params)
    , m_perfLog(perfLog)
    , m_random(random)
{
    installField(m_params.theme, clock, tentacles, m_params.glow, m_params.duration, m_params.themeColor,
                 QStringLiteral("screen-edge-full"));
}

void DesktopEdgeOverlayView::generateElements()
{
    const QRectF r(QPointF(0, 0), QSizeF(m_params.screenSize));
    const EdgeEffectParams p{std::max(m_params.intensity, kIntensityFloor), m_params.density, true};
    const GrowthModes inward{GrowthMode::inward};
    QString summary;
    switch (m_params.theme) {
    case SanSettings::ThemeKind::tendril:
        m_branches = TendrilGenerator::makeTendrilBranches(m_random, p, inward, r);
        summary = QStringLiteral("edge=tendril branches=%1").arg(m_branches.size());
        break;
    case SanSettings::ThemeKind::pixel:
        m_pixels = PixelGenerator::generatePixels(m_random, p, inward, r);
        summary = QStringLiteral("edge=pixel pixels=%1").arg(m_pixels.size());
        break;
    case SanSettings::ThemeKind::glitch:
        m_glitchElements = GlitchGenerator::generateElements(
            m_random, p, m_params.themeColor, r, r.adjusted(kTargetInset, kTargetInset, -kTargetInset, -kTargetInset),
            0.0, kGlitchDuration);
        summary = QStringLiteral("edge=glitch elements=%1").arg(m_glitchElements.size());
        break;
    case SanSettings::ThemeKind::tentacle:
        m_branches = TentacleGenerator::makeEdgeTentacleBranches(m_random, p, r);
        summary = QStringLiteral("edge=tentacleSingle chains=%1 area=%2")
                      .arg(m_branches.size())
                      .arg(static_cast<qint64>(std::trunc(r.width() * r.height())));
        break;
    }
    m_perfLog.updateEdgeSummary(summary);
    presentElements(m_branches, m_pixels, m_glitchElements);
}

} // namespace velmora
