#pragma once

#include "effects/OverlayView.h"

namespace velmora {

class RandomSource;
class SanPerfLog;

// The edge layer of the tendril, pixel and glitch themes: the effect creeps in from the edges of
// the whole primary screen.
class DesktopEdgeOverlayView final : public OverlayView
{
    Q_OBJECT

public:
    struct Params
    {
        SanSettings::ThemeKind theme = SanSettings::ThemeKind::tendril;
        double intensity = 0;
        double density = 0;
        bool glow = true;
        SanSettings::ThemeColor themeColor = SanSettings::ThemeColor::purple;
        QSize screenSize;
        double retreatDuration = 1.5;
        double duration = 4.0;
    };

    // `random` draws the layout; it must outlive the view.
    DesktopEdgeOverlayView(Params params, ThemedOverlayState& state, MonotonicClock& clock,
                           const TentacleField::Services& tentacles, SanPerfLog& perfLog,
                           RandomSource& random, QWidget* parent = nullptr);

    const Params& params() const { return m_params; }
    const std::vector<Branch>& branches() const { return m_branches; }
    const std::vector<PixelParticle>& pixels() const { return m_pixels; }
    const std::vector<GlitchElement>& glitchElements() const { return m_glitchElements; }

protected:
    void generateElements() override;

private:
    Params m_params;
    SanPerfLog& m_perfLog;
    RandomSource& m_random;
};

} // namespace velmora
