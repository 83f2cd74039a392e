#pragma once

#include "effects/Rift.h"
#include "effects/TentacleField.h"

#include <QHash>
#include <QUuid>
#include <QWidget>

namespace velmora {

class Clock;
class MonotonicClock;
class NonTentacleRiftLayer;
class RandomSource;
class RiftTentacleEyeView;
class RiftViewState;

// What the rift window shows: the tendril and pixel rifts in one layer (absent while there are
// none) and, above it, one eye view per tentacle rift. It follows the view state; an eye is kept
// while its rift stays in the list, so re-publishing a list does not restart its animation.
// Clicks pass through. Main thread.
class RiftCanvas final : public QWidget
{
    Q_OBJECT

public:
    // The eyes' tentacle fields draw from and report to `eyeFields`.
    RiftCanvas(RiftViewState& state, Clock& clock, MonotonicClock& animationClock, RandomSource& layoutRandom,
               TentacleField::Services eyeFields, QWidget* parent = nullptr);
    ~RiftCanvas() override;

    NonTentacleRiftLayer& layer() const { return *m_layer; }
    bool layerPresent() const;
    RiftTentacleEyeView* eyeView(const QUuid& id) const { return m_eyes.value(id); }
    int eyeCount() const { return static_cast<int>(m_eyes.size()); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void sync();

    RiftViewState& m_state;
    Clock& m_clock;
    MonotonicClock& m_animationClock;
    RandomSource& m_layoutRandom;
    TentacleField::Services m_eyeFields;
    NonTentacleRiftLayer* m_layer; // child
    QHash<QUuid, RiftTentacleEyeView*> m_eyes; // children
};

} // namespace velmora
