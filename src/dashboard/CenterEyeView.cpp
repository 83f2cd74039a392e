#include "dashboard/CenterEyeView.h"

#include "dashboard/CenterEyeModel.h"
#include "dashboard/detail/FrameDiff.h"
#include "dashboard/detail/PaintRatio.h"
#include "effects/PixelBlend.h"
#include "effects/TentacleGenerator.h"
#include "platform/MonotonicClock.h"
#include "ui_kit/RegionPaint.h"
#include "ui_kit/TileRuns.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

TentacleFieldParams eyeParams(std::vector<Branch> branches)
{
    TentacleFieldParams p;
    p.branches = std::move(branches);
    p.duration = 0.5;
    p.themeColor = SanSettings::ThemeColor::purple;
    p.swaySpeed = 0.45;
    p.lengthOverride.reset();
    p.widthMultiplier = 1.0;
    p.swayAmpScale = 1.0;
    p.impulseScale = 1.0;
    p.fps = 30;
    p.debugTag = QStringLiteral("home-orb");
    p.drawSuckers = true;
    p.useShaderEnhancement = true;
    p.physicsIterations = 3;
    p.physicsMaxSubsteps = 2;
    p.loopPlaybackAfter = 1.2;
    p.loopFrameCount = 48;
    return p;
}

} // namespace

CenterEyeView::CenterEyeView(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_drawnScale(CenterEyeModel::scale(m_san))
    , m_scaleAnimation(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    m_scaleAnimation->setDuration(static_cast<int>(kScaleAnimationMs));
    m_scaleAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scaleAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_drawnScale = value.toDouble();
        placeField();
    });
}

CenterEyeView::~CenterEyeView() = default;

double CenterEyeView::targetScale() const
{
    return CenterEyeModel::scale(m_san);
}

QRect CenterEyeView::fieldRect() const
{
    return m_field ? m_field->geometry() : QRect();
}

void CenterEyeView::setViewSize(double size)
{
    if (!std::isfinite(size) || size == m_viewSize)
        return;
    m_viewSize = size;
    sync();
    syncTicking();
}

void CenterEyeView::setSan(double san)
{
    if (san == m_san)
        return;
    const double before = m_san;
    m_san = san;
    if (CenterEyeModel::isShown(before) && CenterEyeModel::isShown(san) && m_field) {
        m_scaleAnimation->stop();
        // The square is drawn in whole pixels: a change of a pixel or less has nothing to ease.
        const double side = m_viewSize * (targetScale() - m_drawnScale);
        if (std::abs(side) > 1) {
            m_scaleAnimation->setStartValue(m_drawnScale);
            m_scaleAnimation->setEndValue(targetScale());
            m_scaleAnimation->start();
        } else {
            m_drawnScale = targetScale();
        }
    }
    sync();
}

void CenterEyeView::setBand(double top, double bottom)
{
    if (top == m_bandTop && bottom == m_bandBottom)
        return;
    m_bandTop = top;
    m_bandBottom = bottom;
    if (m_field) {
        dropFrame();
        update(fieldRect());
    }
}

QPainterPath CenterEyeView::artShape() const
{
    QPainterPath shape;
    const QRectF square(fieldRect());
    const double top = std::max(square.top(), m_bandTop);
    const double bottom = std::min(square.bottom(), m_bandBottom);
    if (!square.isEmpty() && bottom > top)
        shape.addRect(QRectF(square.left(), top, square.width(), bottom - top));
    return shape;
}

std::optional<std::pair<double, double>> CenterEyeView::bandInSquare(const QRect& square) const
{
    if (m_bandTop <= square.top() && m_bandBottom >= square.top() + square.height())
        return std::nullopt;
    return std::pair(m_bandTop - square.top(), m_bandBottom - square.top());
}

void CenterEyeView::fadeToBand(QImage& picture, const QRect& square, qreal dpr) const
{
    const std::optional<std::pair<double, double>> band = bandInSquare(square);
    if (!band)
        return;
    // Row by row, in device pixels: cleared outside the band, faded by a share growing from 0 at
    // either end to 1 at kBandFade points in.
    const double top = band->first * dpr;
    const double bottom = band->second * dpr;
    const double fade = kBandFade * dpr;
    const int width = picture.width();
    for (int y = 0; y < picture.height(); ++y) {
        const double middle = y + 0.5;
        const double share = std::min(middle - top, bottom - middle) / fade;
        if (share >= 1)
            continue;
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        if (share <= 0) {
            std::memset(line, 0, static_cast<std::size_t>(width) * 4);
            continue;
        }
        const quint32 keep = quint32(std::lround(share * 255));
        for (int x = 0; x < width; ++x)
            if (line[x])
                line[x] = PixelBlend::byteMul(line[x], keep);
    }
}

void CenterEyeView::setPaused(bool paused)
{
    m_paused = paused;
    if (m_field)
        m_field->setPaused(paused);
    syncTicking();
}

void CenterEyeView::regenerateIfNeeded()
{
    if (!CenterEyeModel::needsRegeneration(m_generatedFor, m_viewSize))
        return;
    m_branches = TentacleGenerator::makeRadialBranches(*m_services.random, CenterEyeModel::kTentacles, std::nullopt,
                                                       m_viewSize);
    m_resetToken = QUuid::createUuid();
    m_generatedFor = m_viewSize;
}

void CenterEyeView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    sync(); // the appearance of the ring makes its first branches
    if (m_field)
        m_field->setShownByHost(true);
    syncTicking();
}

void CenterEyeView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeField(); // the square stays centred
}

void CenterEyeView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_field)
        m_field->setShownByHost(false);
    syncTicking();
}

void CenterEyeView::sync()
{
    if (!CenterEyeModel::isShown(m_san)) {
        // From 90 up the ring is gone with its field's state; the branches are kept.
        m_scaleAnimation->stop();
        if (m_field) {
            update(fieldRect());
            delete m_field;
            m_frame = QImage();
            m_next = QImage();
            dropFrame();
            syncTicking();
        }
        return;
    }
    if (!isVisible())
        return;
    regenerateIfNeeded();
    if (m_branches.empty())
        return;
    if (!m_field) {
        m_scaleAnimation->stop();
        m_drawnScale = targetScale();
        // The view draws the field's frames itself; the field is never shown on its own.
        m_field = new TentacleField(*m_services.clock, m_services.field, this);
        m_field->setVisible(false);
        // Every frame is drawn onto a cleared picture (`drawFrame`).
        m_field->setHostPaintsOntoClear(true);
        m_field->setParams(eyeParams(m_branches));
        m_field->setResetToken(m_resetToken);
        m_field->setPaused(m_paused);
        dropFrame();
        placeField();
        m_field->setShownByHost(true);
        update(fieldRect());
        syncTicking();
        return;
    }
    if (m_field->resetToken() != m_resetToken) {
        m_field->setParams(eyeParams(m_branches));
        m_field->setResetToken(m_resetToken);
        dropFrame();
        update(fieldRect());
    }
    placeField();
}

void CenterEyeView::placeField()
{
    if (!m_field)
        return;
    const double side = m_viewSize * m_drawnScale;
    const QPointF centre = QRectF(rect()).center();
    const QRect square = QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side).toAlignedRect();
    const QRect before = m_field->geometry();
    if (square == before)
        return;
    m_field->setGeometry(square);
    dropFrame();
    update(before.united(square));
}

void CenterEyeView::syncTicking()
{
    const bool run = m_field && isVisible() && !m_paused && m_viewSize > 0;
    if (run && !m_ticker.isActive())
        m_ticker.start(m_field->frameIntervalMs(), this, [this] { step(); });
    else if (!run)
        m_ticker.stop();
}

void CenterEyeView::dropFrame()
{
    m_frameCurrent = false;
}

bool CenterEyeView::frameDue() const
{
    return !m_field || m_services.clock->seconds() - m_frameAt >= m_field->frameIntervalMs() / 1000.0;
}

QRegion CenterEyeView::drawFrame(qreal dpr, Change change)
{
    const QRect square = fieldRect();
    const QSize pixels(int(std::ceil(square.width() * dpr)), int(std::ceil(square.height() * dpr)));
    if (!m_field || pixels.isEmpty() || !(m_viewSize > 0))
        return {};
    if (m_next.size() != pixels)
        m_next = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    m_next.fill(Qt::transparent);
    {
        // The field lays its tentacles out for the whole square; they are drawn scaled into the
        // smaller square the field occupies, in device pixels.
        QPainter p(&m_next);
        p.scale(square.width() * dpr / m_viewSize, square.height() * dpr / m_viewSize);
        m_field->renderFrame(p);
    }
    fadeToBand(m_next, square, dpr);
    QRegion changed(QRect(QPoint(0, 0), pixels));
    if (m_frameCurrent && change == Change::bounds)
        changed = FrameDiff::changedBounds(m_frame, m_next);
    else if (m_frameCurrent && change == Change::tiles)
        changed = FrameDiff::changedTiles(m_frame, m_next, kChangeTile);
    std::swap(m_frame, m_next);
    m_frameAt = m_services.clock->seconds();
    m_frameCurrent = true;
    ++m_framesDrawn;
    return TileRuns::toLogical(changed, dpr).translated(square.topLeft());
}

void CenterEyeView::step()
{
    if (!m_field)
        return;
    m_lastChange = drawFrame(devicePixelRatioF(), m_frameSink ? Change::bounds : Change::tiles);
    if (!m_lastChange.isEmpty() && !(m_frameSink && m_frameSink(m_lastChange)))
        update(m_lastChange.boundingRect());
}

void CenterEyeView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    paintOnto(p, event->region());
}

void CenterEyeView::paintOnto(QPainter& p, const QRegion& exposed)
{
    const QRect square = fieldRect();
    if (!m_field || square.isEmpty())
        return;
    const qreal dpr = paintRatio(p);
    const QSize pixels(int(std::ceil(square.width() * dpr)), int(std::ceil(square.height() * dpr)));
    // A paint of the whole square may move the frame on (a render of the view); a paint of part
    // of it copies the frame on screen, so that no frame shows beside another.
    const bool wholeSquare = (QRegion(square) - exposed).isEmpty();
    if (!m_frameCurrent || m_frame.size() != pixels || (wholeSquare && frameDue())) {
        drawFrame(dpr, Change::whole); // this paint shows the frame: what changed is not asked
        if (!wholeSquare)
            update(square);
    }
    paintByRects(p, exposed, [&] { p.drawImage(QRectF(square), m_frame); });
}

} // namespace velmora
