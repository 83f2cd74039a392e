#pragma once

#include "effects/FrameTicker.h"
#include "effects/Rift.h"

#include <QList>
#include <QWidget>

namespace velmora {

class Clock;

// Draws the tendril and pixel rifts 24 times a second, each as it looks at the time since its
// birth. It steps only while the layer is shown and holds a rift; each tick repaints only
// the squares the rifts can reach.
class NonTentacleRiftLayer final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int frameIntervalMs = 42; // 24 frames a second

    NonTentacleRiftLayer(Clock& clock, QWidget* parent = nullptr);

    void setRifts(const QList<Rift>& rifts);
    const QList<Rift>& rifts() const { return m_rifts; }
    bool isAnimating() const { return m_ticker.isActive(); }

    // Paints every rift for the clock's current time.
    void render(QPainter& painter) const;
    // The square around a rift that its drawing never leaves.
    static QRect reach(const Rift& rift);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void tick();
    void syncTimer();

    Clock& m_clock;
    QList<Rift> m_rifts;
    FrameTickerMembership m_ticker;
};

} // namespace velmora
