#include "effects/OverlayView.h"

#include "effects/GlitchField.h"
#include "effects/PixelField.h"
#include "effects/TendrilField.h"
#include "effects/TentacleField.h"
#include "effects/ThemedOverlayState.h"

namespace velmora {

namespace {

constexpr double kGlitchTotalDuration = 30.0;

} // namespace

OverlayView::OverlayView(ThemedOverlayState& state, double retreatDuration, QSize size, QWidget* parent)
    : QWidget(parent), m_state(state), m_retreatDuration(retreatDuration)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFixedSize(size);
    connect(&m_state, &ThemedOverlayState::changed, this, &OverlayView::followState);
}

TentacleFieldParams OverlayView::tentacleParams(std::vector<Branch> branches, double duration,
                                                SanSettings::ThemeColor color, const QString& debugTag)
{
    TentacleFieldParams p;
    p.branches = std::move(branches);
    p.duration = duration;
    p.themeColor = color;
    p.swaySpeed = 1.0;
    p.lengthOverride = std::nullopt;
    p.widthMultiplier = 1.0;
    p.swayAmpScale = 1.0;
    p.impulseScale = 0.35;
    p.fps = 24;
    p.debugTag = debugTag;
    p.drawSuckers = true;
    p.useShaderEnhancement = true;
    p.physicsIterations = 3;
    p.physicsMaxSubsteps = 2;
    p.loopPlaybackAfter = 3.2;
    p.loopFrameCount = 48;
    return p;
}

void OverlayView::installField(SanSettings::ThemeKind theme, MonotonicClock& clock,
                               const TentacleField::Services& tentacles, bool glow, double duration,
                               SanSettings::ThemeColor color, const QString& tentacleTag)
{
    m_theme = theme;
    switch (theme) {
    case SanSettings::ThemeKind::tendril: {
        auto* f = new TendrilField(clock, this);
        f->setStyle(TendrilStyle::curved);
        f->setGlow(glow);
        f->setDuration(duration);
        f->setThemeColor(color);
        m_field = f;
        break;
    }
    case SanSettings::ThemeKind::pixel: {
        auto* f = new PixelField(clock, this);
        f->setGlow(glow);
        f->setDuration(duration);
        f->setThemeColor(color);
        m_field = f;
        break;
    }
    case SanSettings::ThemeKind::glitch: {
        auto* f = new GlitchField(clock, this);
        f->setTotalDuration(kGlitchTotalDuration);
        m_field = f;
        break;
    }
    case SanSettings::ThemeKind::tentacle: {
        auto* f = new TentacleField(clock, tentacles, this);
        f->setParams(tentacleParams({}, duration, color, tentacleTag));
        m_field = f;
        break;
    }
    }
    m_field->setPaused(false);
    m_field->setGeometry(rect());
    m_field->setResetToken(m_token);
    followState();
}

void OverlayView::presentElements(std::vector<Branch> branches, std::vector<PixelParticle> pixels,
                                  std::vector<GlitchElement> glitches)
{
    m_token = QUuid::createUuid();
    if (auto* f = qobject_cast<TendrilField*>(m_field))
        f->setBranches(std::move(branches));
    else if (auto* p = qobject_cast<PixelField*>(m_field))
        p->setPixels(std::move(pixels));
    else if (auto* g = qobject_cast<GlitchField*>(m_field))
        g->setElements(std::move(glitches));
    else if (auto* t = qobject_cast<TentacleField*>(m_field)) {
        TentacleFieldParams params = t->params();
        params.branches = std::move(branches);
        t->setParams(std::move(params));
    }
    if (m_field)
        m_field->setResetToken(m_token);
}

void OverlayView::generateOnce()
{
    if (m_generated)
        return;
    m_generated = true;
    generateElements();
}

void OverlayView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    generateOnce();
}

void OverlayView::followState()
{
    if (m_field)
        m_field->setRetreat(m_state.retreatTiming(m_retreatDuration));
}

} // namespace velmora
