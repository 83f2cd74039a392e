#pragma once

#include "effects/EffectField.h"
#include "effects/GlitchElement.h"
#include "effects/GlitchRenderer.h"

#include <vector>

namespace velmora {

// Plays a glitch timetable in a loop of `totalDuration` seconds and fades out as it retreats
// (the loop keeps running). Redraws up to 12 times a second while shown.
class GlitchField final : public EffectField
{
    Q_OBJECT

public:
    explicit GlitchField(MonotonicClock& clock, QWidget* parent = nullptr);

    void setElements(std::vector<GlitchElement> elements);
    const std::vector<GlitchElement>& elements() const { return m_elements; }
    void setTotalDuration(double seconds);

protected:
    FrameReach prepareFrame(double now) override;
    void paintPreparedFrame(QPainter& painter) override;

private:
    GlitchFrame m_frame;
    double m_opacity = 1;
    std::vector<GlitchElement> m_elements;
    double m_totalDuration = 30.0;
};

} // namespace velmora
