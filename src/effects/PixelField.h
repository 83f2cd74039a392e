#pragma once

#include "core/SanSettings.h"
#include "effects/EffectField.h"
#include "effects/PixelParticle.h"
#include "effects/PixelRenderer.h"

#include <vector>

namespace velmora {

// Dead pixels that appear over `duration` seconds, blink from 5 s on, and vanish in reverse
// order when the field retreats. Redraws up to 12 times a second while shown.
class PixelField final : public EffectField
{
    Q_OBJECT

public:
    explicit PixelField(MonotonicClock& clock, QWidget* parent = nullptr);

    void setPixels(std::vector<PixelParticle> pixels);
    const std::vector<PixelParticle>& pixels() const { return m_pixels; }
    void setGlow(bool glow);
    void setDuration(double seconds);
    void setThemeColor(SanSettings::ThemeColor color);

protected:
    FrameReach prepareFrame(double now) override;
    void paintPreparedFrame(QPainter& painter) override;

private:
    PixelFrame m_frame;
    std::vector<PixelParticle> m_pixels;
    bool m_glow = true;
    double m_duration = 4.0;
    SanSettings::ThemeColor m_themeColor = SanSettings::ThemeColor::purple;
};

} // namespace velmora
