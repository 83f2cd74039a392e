#include "effects/RiftTentacleEyeView.h"

#include "effects/OctopusEye.h"
#include "effects/TentacleField.h"
#include "effects/TentacleGenerator.h"
#include "platform/Clock.h"
#include "platform/MonotonicClock.h"
#include "ui_kit/raster/BandedImageDraw.h"

#include <QEasingCurve>
#include <QPainter>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora {

namespace {

// The ease-in-out of the growth, control points (0.42, 0) and (0.58, 1).
double ease(double progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve c(QEasingCurve::BezierSpline);
        c.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
        return c;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

const ColorHSB kGlitchHSB{29.0 / 30.0, 0.82, 1.0};

int milliseconds(double seconds)
{
    return static_cast<int>(std::lround(std::clamp(seconds, 0.0, 86400.0) * 1000));
}

} // namespace

RiftTentacleEyeView::RiftTentacleEyeView(const Rift& rift, Clock& clock, MonotonicClock& animationClock,
                                         RandomSource& layoutRandom, const TentacleField::Services& fieldServices,
                                         QWidget* parent)
    : QWidget(parent), m_rift(rift), m_clock(clock), m_animationClock(animationClock),
      m_shownAt(animationClock.seconds())
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
    setGeometry(squareFor(rift));

    const double side = sideFor(rift);
    m_tentacles = std::make_unique<TentacleField>(animationClock, fieldServices);
    TentacleFieldParams params;
    params.branches = TentacleGenerator::makeRadialBranches(layoutRandom, branchCount, std::nullopt, side);
    params.duration = rift.life;
    params.themeColor = rift.color;
    params.swaySpeed = 0.45;
    params.fps = 24;
    params.debugTag = QStringLiteral("rift-eye");
    params.drawSuckers = true;
    params.useShaderEnhancement = true;
    params.physicsIterations = 3;
    params.physicsMaxSubsteps = 2;
    params.loopPlaybackAfter = 1.2;
    params.loopFrameCount = 48;
    m_tentacles->setParams(std::move(params));
    m_tentacles->resize(size());
    // The view paints the field itself, scaled with the eye; the field's own timer stays off, and
    // the view tells it when it appears and disappears.
    m_tentacles->hide();
    m_tentacles->setHostPaintsOntoClear(true);
    m_tentacles->setResetToken(QUuid::createUuid());

    scheduleBlinks();
}

RiftTentacleEyeView::~RiftTentacleEyeView() = default;

QRect RiftTentacleEyeView::squareFor(const Rift& rift)
{
    const double side = sideFor(rift);
    return QRectF(rift.center.x() - side / 2, rift.center.y() - side / 2, side, side).toRect();
}

int RiftTentacleEyeView::branches() const
{
    return static_cast<int>(m_tentacles->params().branches.size());
}

double RiftTentacleEyeView::blinkEnvelope(double t, double life)
{
    double x = 0;
    if (t >= 0.35 * life && t < 0.35 * life + blinkWindow)
        x = t - 0.35 * life;
    else if (t >= 0.7 * life && t < 0.7 * life + blinkWindow)
        x = t - 0.7 * life;
    else
        return 0;
    return std::sin(x / blinkWindow * std::numbers::pi);
}

std::array<RiftTentacleEyeView::BlinkChange, 4> RiftTentacleEyeView::blinkSchedule(double elapsed, double life)
{
    const auto after = [elapsed](double at) { return std::max(at - elapsed, 0.0); };
    return {{{after(0.35 * life), true},
             {after(0.35 * life + blinkWindow), false},
             {after(0.7 * life), true},
             {after(0.7 * life + blinkWindow), false}}};
}

RiftTentacleEyeView::Appearance RiftTentacleEyeView::appearance(double elapsed, double life)
{
    const double shrinkStart = std::max(life - shrinkDuration, 0.0);
    const double grown = ease(elapsed / growInDuration);
    Appearance a{0.15 + (1 - 0.15) * grown, grown};
    if (elapsed >= shrinkStart) {
        const double shrink = ease((elapsed - shrinkStart) / shrinkDuration);
        a.scale += (0.1 - a.scale) * shrink;
        a.opacity += (0 - a.opacity) * shrink;
    }
    return a;
}

void RiftTentacleEyeView::scheduleBlinks()
{
    const double elapsed = m_clock.now() - m_rift.born;
    // The view is the timers' context: changes pending when it goes away never run.
    for (const BlinkChange& change : blinkSchedule(elapsed, m_rift.life)) {
        const bool active = change.active;
        QTimer::singleShot(milliseconds(change.delay), this, [this, active] { setBlinkActive(active); });
    }
}

void RiftTentacleEyeView::setBlinkActive(bool active)
{
    m_blinkActive = active;
    update();
}

std::pair<double, double> RiftTentacleEyeView::eyeArguments() const
{
    if (!m_blinkActive)
        return {0.0, 0.0};
    const double t = m_clock.now() - m_rift.born;
    return {t, blinkEnvelope(t, m_rift.life)};
}

const QImage& RiftTentacleEyeView::eyeImage(double dpr)
{
    const ColorHSB tint = SanSettings::themeColorHSB(m_rift.color);
    const auto [time, blink] = eyeArguments();
    if (!m_blinkActive) {
        if ((m_staticEye.isNull() || m_staticEye.devicePixelRatio() != dpr) && !m_eyeUnavailable)
            m_staticEye = octopusEye(size(), dpr, 0, 0, tint, kGlitchHSB);
        m_eyeUnavailable = m_staticEye.isNull();
        return m_staticEye;
    }
    m_frameEye = octopusEye(size(), dpr, time, blink, tint, kGlitchHSB);
    m_eyeUnavailable = m_frameEye.isNull();
    return m_frameEye;
}

void RiftTentacleEyeView::render(QPainter& painter)
{
    const Appearance a = appearance(m_animationClock.seconds() - m_shownAt, m_rift.life);
    if (a.opacity <= 0)
        return;
    // Drawn at full opacity onto a cleared picture of the view's own (so the field draws as onto
    // an empty image, the fast way), then laid faded over whatever lies under the view.
    const QPaintDevice* device = painter.device();
    const qreal dpr = device ? device->devicePixelRatioF() : 1.0;
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    if (pixels.isEmpty())
        return;
    if (m_canvas.size() != pixels)
        m_canvas = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_canvas.setDevicePixelRatio(dpr);
    m_canvas.fill(Qt::transparent);
    {
        QPainter canvas(&m_canvas);
        const QPointF centre(width() / 2.0, height() / 2.0);
        canvas.translate(centre);
        canvas.scale(a.scale, a.scale);
        canvas.translate(-centre);
        m_tentacles->renderFrame(canvas);
        // An eye that cannot be drawn is left out, never replaced by an opaque square. It is drawn
        // at the canvas's pixel ratio, and only its own square is copied: at full size pixel for
        // pixel, while growing or shrinking filtered (in bands of rows, which keeps Qt's pooled
        // threads asleep).
        const QImage& eye = eyeImage(dpr);
        if (!eye.isNull()) {
            const QRectF bounds = octopusEyeBounds(size());
            const QRect own = QRectF(bounds.topLeft() * dpr, bounds.size() * dpr).toAlignedRect().intersected(eye.rect());
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, a.scale != 1);
            BandedImageDraw::draw(canvas, QRectF(QPointF(own.topLeft()) / dpr, QSizeF(own.size()) / dpr), eye, own);
        }
    }
    painter.save();
    painter.setOpacity(painter.opacity() * a.opacity);
    painter.drawImage(QPointF(0, 0), m_canvas);
    painter.restore();
}

void RiftTentacleEyeView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    render(painter);
}

void RiftTentacleEyeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_tentacles->setShownByHost(true);
    m_frames.start(frameIntervalMs, this, [this] { update(); });
}

void RiftTentacleEyeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_tentacles->setShownByHost(false);
    m_frames.stop();
    m_canvas = QImage();
}

} // namespace velmora
