#include "effects/RiftCanvas.h"

#include "effects/NonTentacleRiftLayer.h"
#include "effects/RiftTentacleEyeView.h"
#include "effects/RiftViewState.h"

#include <QSet>

namespace velmora {

RiftCanvas::RiftCanvas(RiftViewState& state, Clock& clock, MonotonicClock& animationClock,
                       RandomSource& layoutRandom, TentacleField::Services eyeFields, QWidget* parent)
    : QWidget(parent), m_state(state), m_clock(clock), m_animationClock(animationClock), m_layoutRandom(layoutRandom),
      m_eyeFields(std::move(eyeFields)), m_layer(new NonTentacleRiftLayer(clock, this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    m_layer->hide();
    connect(&m_state, &RiftViewState::riftsChanged, this, &RiftCanvas::sync);
    sync();
}

RiftCanvas::~RiftCanvas() = default;

bool RiftCanvas::layerPresent() const
{
    return !m_layer->isHidden();
}

void RiftCanvas::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layer->setGeometry(rect());
}

void RiftCanvas::sync()
{
    QList<Rift> drawn;
    QSet<QUuid> tentacleIds;
    for (const Rift& rift : m_state.rifts()) {
        if (rift.theme == SanSettings::ThemeKind::tentacle)
            tentacleIds.insert(rift.id);
        else if (rift.theme != SanSettings::ThemeKind::glitch)
            drawn.append(rift);
    }

    m_layer->setRifts(drawn);
    m_layer->setVisible(!drawn.isEmpty());

    for (auto it = m_eyes.begin(); it != m_eyes.end();) {
        if (tentacleIds.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_eyes.erase(it);
    }
    for (const Rift& rift : m_state.rifts()) {
        if (rift.theme != SanSettings::ThemeKind::tentacle || m_eyes.contains(rift.id))
            continue;
        auto* eye = new RiftTentacleEyeView(rift, m_clock, m_animationClock, m_layoutRandom, m_eyeFields, this);
        eye->raise();
        eye->show();
        m_eyes.insert(rift.id, eye);
    }
}

} // namespace velmora
