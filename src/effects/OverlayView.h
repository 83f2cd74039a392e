#pragma once

#include "core/SanSettings.h"
#include "effects/Branch.h"
#include "effects/GlitchElement.h"
#include "effects/PixelParticle.h"
#include "effects/TentacleField.h"

#include <QUuid>
#include <QWidget>

#include <optional>
#include <vector>

namespace velmora {

class EffectField;
class MonotonicClock;
class ThemedOverlayState;

// The root of an overlay window: one theme field filling a fixed-size, click-through view that
// retracts when the shared overlay state says so. Subclasses fill the field's elements once, the
// first time the view is shown; showing it again (or a retreat) never regenerates them.
class OverlayView : public QWidget
{
    Q_OBJECT

public:
    EffectField* field() const { return m_field; }
    const QUuid& token() const { return m_token; }
    bool hasGenerated() const { return m_generated; }
    double retreatDuration() const { return m_retreatDuration; }

    // Runs the generation now unless it ran already (the first appearance does this).
    void generateOnce();

    // The tentacle field of the overlays, with every value the overlays fix.
    static TentacleFieldParams tentacleParams(std::vector<Branch> branches, double duration,
                                              SanSettings::ThemeColor color, const QString& debugTag);

protected:
    OverlayView(ThemedOverlayState& state, double retreatDuration, QSize size, QWidget* parent);

    // Builds the theme's field as a child filling the view; a tentacle field draws from `tentacles`.
    void installField(SanSettings::ThemeKind theme, MonotonicClock& clock,
                      const TentacleField::Services& tentacles, bool glow, double duration,
                      SanSettings::ThemeColor color, const QString& tentacleTag);
    // Hands generated elements to the field under a fresh token.
    void presentElements(std::vector<Branch> branches, std::vector<PixelParticle> pixels,
                         std::vector<GlitchElement> glitches);

    virtual void generateElements() = 0;

    void showEvent(QShowEvent* event) override;

    std::vector<Branch> m_branches;
    std::vector<PixelParticle> m_pixels;
    std::vector<GlitchElement> m_glitchElements;

private:
    void followState();

    ThemedOverlayState& m_state;
    double m_retreatDuration;
    EffectField* m_field = nullptr;
    std::optional<SanSettings::ThemeKind> m_theme;
    QUuid m_token = QUuid::createUuid();
    bool m_generated = false;
};

} // namespace velmora
