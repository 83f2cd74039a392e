#pragma once

#include "core/SanSettings.h"
#include "effects/Branch.h"
#include "effects/EffectField.h"
#include "effects/TendrilRenderer.h"
#include "effects/TendrilStyle.h"

#include <vector>

namespace velmora {

// Tendrils that grow in over `duration` seconds, sway, and rewind when the field retreats.
// Redraws up to 15 times a second while shown and not paused.
class TendrilField final : public EffectField
{
    Q_OBJECT

public:
    explicit TendrilField(MonotonicClock& clock, QWidget* parent = nullptr);

    void setBranches(std::vector<Branch> branches);
    const std::vector<Branch>& branches() const { return m_branches; }
    void setStyle(TendrilStyle style);
    // Kept for its users; tendrils draw no glow.
    void setGlow(bool glow) { m_glow = glow; }
    bool glow() const { return m_glow; }
    void setDuration(double seconds);
    void setThemeColor(SanSettings::ThemeColor color);

protected:
    FrameReach prepareFrame(double now) override;
    void paintPreparedFrame(QPainter& painter) override;

private:
    TendrilFrame m_frame;
    std::vector<Branch> m_branches;
    TendrilStyle m_style = TendrilStyle::curved;
    bool m_glow = false;
    double m_duration = 4.0;
    SanSettings::ThemeColor m_themeColor = SanSettings::ThemeColor::purple;
};

} // namespace velmora
