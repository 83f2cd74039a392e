#pragma once

#include "effects/OverlayView.h"

namespace velmora {

// The edge layer of the tentacle theme: chains the controller generated, rooted along the
// primary screen's edges. It generates nothing itself.
class TentacleEdgeWrapper final : public OverlayView
{
    Q_OBJECT

public:
    struct Params
    {
        std::vector<Branch> branches;
        double duration = 4.0;
        SanSettings::ThemeColor themeColor = SanSettings::ThemeColor::purple;
        QSize frameSize;
        double retreatDuration = 1.5;
    };

    TentacleEdgeWrapper(Params params, ThemedOverlayState& state, MonotonicClock& clock,
                        const TentacleField::Services& tentacles, QWidget* parent = nullptr);

    const std::vector<Branch>& branches() const { return m_branches; }

protected:
    void generateElements() override {}
};

} // namespace velmora
