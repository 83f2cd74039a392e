#pragma once

#include "dashboard/FrameSink.h"
#include "dashboard/detail/DirectPaint.h"
#include "effects/Branch.h"
#include "effects/FrameTicker.h"
#include "effects/TentacleField.h"
#include "ui_kit/ArtShapeSource.h"

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QVariantAnimation;

namespace velmora {

class MonotonicClock;
class RandomSource;

// The ring of twelve purple tentacles behind the SAN orb, in a square twice the orb's size.
// Below SAN 90 it holds a tentacle field drawn scaled about the square's centre (growing as SAN
// falls, eased over half a second); from 90 up it holds nothing. The branches are made once
// per square size; the field is paused with the orb. Never takes the pointer.
//
// The view draws the field itself: at each frame (30 a second, on the shared frame ticker, in
// the wake-up the orb's waves use) the field's frame is drawn into a picture of the scaled
// square, and only the tiles of the square that differ from the frame on screen are repainted.
// Any other repaint of the square (the orb's band, the clock) copies the picture.
//
// The tentacles may be kept to a band of rows (the room between the texts above and below the
// orb): they are drawn only there and fade out over its last points at either end.
class CenterEyeView final : public QWidget, public DirectPaint, public ArtShapeSource
{
    Q_OBJECT

public:
    struct Services
    {
        MonotonicClock* clock = nullptr;
        RandomSource* random = nullptr;
        TentacleField::Services field;
    };

    static constexpr double kScaleAnimationMs = 500;
    // The side of the tiles a frame's change is counted in, in device pixels.
    static constexpr int kChangeTile = 16;
    // How far the tentacles fade out inside the band's ends, in points.
    static constexpr double kBandFade = 8;

    // The tentacles time themselves by `services.clock` and draw from `services.random`.
    explicit CenterEyeView(Services services, QWidget* parent = nullptr);
    ~CenterEyeView() override;

    void setViewSize(double size);
    void setSan(double san);
    void setPaused(bool paused);
    // The rows, from `top` to `bottom` in the view's coordinates, that the tentacles may show
    // in; every row by default.
    void setBand(double top, double bottom);

    double viewSize() const { return m_viewSize; }
    double san() const { return m_san; }
    bool isPaused() const { return m_paused; }
    const std::vector<Branch>& branches() const { return m_branches; }
    const QUuid& resetToken() const { return m_resetToken; }
    double generatedFor() const { return m_generatedFor; }
    // The scale SAN asks for, and the one drawn now (behind it while the change eases in).
    double targetScale() const;
    double drawnScale() const { return m_drawnScale; }
    // The field while one is shown.
    TentacleField* field() const { return m_field; }
    // The square the field is drawn in, in the view's coordinates; empty without a field.
    QRect fieldRect() const;

    // Where a frame's change goes instead of a repaint through Qt; none by default.
    void setFrameSink(FrameSink sink) { m_frameSink = std::move(sink); }

    // True while the frames step: a field is shown, the view is visible and not paused.
    bool isAnimating() const { return m_ticker.isActive(); }
    // One frame: the field drawn for now and the part of the square that changed repainted.
    void step();
    // What the last frame step changed (and repainted), in the view's coordinates: the changed
    // tiles, or with a frame sink, which takes a frame's change as one rectangle, the smallest
    // rectangle around the changed pixels.
    const QRegion& lastChange() const { return m_lastChange; }
    // Frames drawn since the view was made.
    int framesDrawn() const { return m_framesDrawn; }

    // The part of the field's square inside the band; empty without a field.
    QPainterPath artShape() const override;

    // New branches when the square's size has changed by more than half a point.
    void regenerateIfNeeded();

    void paintOnto(QPainter& painter, const QRegion& exposed) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void sync();
    void placeField();
    void syncTicking();
    void dropFrame();
    // Draws the field's frame for now into the picture at that pixel ratio; returns what
    // changed, in the view's coordinates: the changed tiles, the smallest rectangle around the
    // changed pixels, or, not compared, the whole square.
    enum class Change { tiles, bounds, whole };
    QRegion drawFrame(qreal dpr, Change change);
    // The band in the square's own coordinates, when it cuts the square.
    std::optional<std::pair<double, double>> bandInSquare(const QRect& square) const;
    // Fades the picture of `square` out towards the band's ends.
    void fadeToBand(QImage& picture, const QRect& square, qreal dpr) const;
    bool frameDue() const;

    Services m_services;
    double m_viewSize = 0;
    double m_san = 100;
    bool m_paused = false;
    std::vector<Branch> m_branches;
    QUuid m_resetToken = QUuid::createUuid();
    double m_generatedFor = 0;
    double m_bandTop = -std::numeric_limits<double>::infinity();
    double m_bandBottom = std::numeric_limits<double>::infinity();
    double m_drawnScale;
    QPointer<TentacleField> m_field;
    QVariantAnimation* m_scaleAnimation;
    FrameTickerMembership m_ticker;
    // The frame on screen and the picture the next one is drawn into, in device pixels.
    QImage m_frame;
    QImage m_next;
    double m_frameAt = 0;
    bool m_frameCurrent = false;
    QRegion m_lastChange;
    int m_framesDrawn = 0;
    FrameSink m_frameSink;
};

} // namespace velmora
