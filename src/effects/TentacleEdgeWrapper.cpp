#include "effects/TentacleEdgeWrapper.h"

namespace velmora {

TentacleEdgeWrapper::TentacleEdgeWrapper(Params params, ThemedOverlayState& state, MonotonicClock& clock,
                                         const TentacleField::Services& tentacles, QWidget* parent)
    : OverlayView(state, params.retreatDuration, params.frameSize, parent)
{
    installField(SanSettings::ThemeKind::tentacle, clock, tentacles, true, params.duration, params.themeColor,
                 QStringLiteral("screen-edge"));
    m_branches = std::move(params.branches);
    presentElements(m_branches, {}, {});
}

} // namespace velmora
