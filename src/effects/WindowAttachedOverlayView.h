#pragma once

#include "effects/GrowthMode.h"
#include "effects/OverlayView.h"

#include <QRect>

namespace velmora {

class RandomSource;
class SanPerfLog;

// The window layer: the effect hugs the border of the frontmost window. The view covers that
// window grown by 200 pixels on every side.
class WindowAttachedOverlayView final : public OverlayView
{
    Q_OBJECT

public:
    struct Params
    {
        SanSettings::ThemeKind theme = SanSettings::ThemeKind::tendril;
        double intensity = 0;
        double density = 0;
        bool outward = true;
        bool inward = true;
        bool glow = true;
        SanSettings::ThemeColor themeColor = SanSettings::ThemeColor::purple;
        QRectF overlayFrame;
        QRectF windowRect; // the surrounded window in the view's own coordinates
        double retreatDuration = 1.5;
        double duration = 3.5;
    };

    WindowAttachedOverlayView(Params params, ThemedOverlayState& state, MonotonicClock& clock,
                              const TentacleField::Services& tentacles, SanPerfLog& perfLog,
                              RandomSource& random, QWidget* parent = nullptr);

    const Params& params() const { return m_params; }
    const std::vector<Branch>& branches() const { return m_branches; }
    const std::vector<PixelParticle>& pixels() const { return m_pixels; }
    const std::vector<GlitchElement>& glitchElements() const { return m_glitchElements; }

    // Outward when asked, then inward when asked; outward alone when neither is.
    static GrowthModes growthModes(bool outward, bool inward);

protected:
    void generateElements() override;

private:
    Params m_params;
    SanPerfLog& m_perfLog;
    RandomSource& m_random;
};

} // namespace velmora
